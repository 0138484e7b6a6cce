#pragma once

#include <string_view>

class QTreeWidget;

// Loading a launcher catalog into a tree box. A tree's image list is decided by its icon size:
// 32 pixels or more is a common-tools tree (picture 0 a drum kit), else a quick-start tree of
// 44 pictures of 16x16 (picture 0 a folder, 43 a pointing hand). Each loaded item appends its
// own icon to the list. Item data: Image_Role holds the picture index, Selected_Image_Role the
// one shown while selected.
namespace Common {

/** Fills the tree box from a catalog file: categories, and their items when with_items. */
void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file);

} // namespace Common

namespace Catalog_Tree {

enum Roles { Image_Role = 0x0100 + 1, Selected_Image_Role };

/** Makes a tree box a quick-start tree (16x16 pictures) or a common-tools tree (32x32). */
void Set_Up(QTreeWidget *tree, bool common_tools);

/** How many pictures the tree's image list holds after the last load. */
int Image_Count(const QTreeWidget *tree);

} // namespace Catalog_Tree
