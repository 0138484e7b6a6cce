#pragma once

#include <functional>
#include <string_view>

class QObject;
class QTreeWidget;

// Loading a launcher catalog into a tree box. A tree's image list is decided by its icon size:
// 32 pixels or more is a common-tools tree (picture 0 a drum kit), else a quick-start tree of
// 44 pictures of 16x16 (picture 0 a folder, 43 a pointing hand). Each loaded item appends its
// own icon to the list. Item data: Image_Role holds the picture index, Selected_Image_Role the
// one shown while selected.
namespace Common {

/**
 * Clears the tree box and starts filling it from a catalog file: categories, and their items
 * when with_items. The file is read off the UI thread and the items go in over several steps of
 * the event loop; Catalog_Tree::When_Filled tells when the tree is complete. A new load of the
 * tree ends the one under way.
 */
void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file);

} // namespace Common

namespace Catalog_Tree {

enum Roles { Image_Role = 0x0100 + 1, Selected_Image_Role };

/** Makes a tree box a quick-start tree (16x16 pictures) or a common-tools tree (32x32). */
void Set_Up(QTreeWidget *tree, bool common_tools);

/** True from a load until the tree holds the whole catalog. */
bool Is_Filling(const QTreeWidget *tree);

/**
 * Runs then on the UI thread once the tree holds the whole catalog of its latest load: at once
 * when no load is under way. Dropped when context is destroyed first.
 */
void When_Filled(QTreeWidget *tree, QObject *context, std::function<void()> then);

/** How many pictures the tree's image list holds after the last complete load. */
int Image_Count(const QTreeWidget *tree);

/** Whether pictures of items already drawn are still being decoded (they show empty until then). */
bool Decoding_Pictures(const QTreeWidget *tree);

} // namespace Catalog_Tree
