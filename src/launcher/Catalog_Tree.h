#pragma once

#include <string_view>

class QTreeWidget;

namespace Common {

/** Fills the tree box from a catalog file: categories, and their items when with_items. */
void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file);

} // namespace Common
