#pragma once

#include <string_view>

class QTreeWidget;
class QTreeWidgetItem;

// The main window's launcher handlers, given its tree boxes: the quick-start tree
// (树型框_快速启动) and the common-tools tree (树型框_常规启动).
namespace Launcher_Handlers {

/** 按钮_全部展开: expands every category of the quick-start tree. */
void On_Expand_All_Click(QTreeWidget *quick_start_tree);
/** 按钮_全部收拢: collapses every category. */
void On_Collapse_All_Click(QTreeWidget *quick_start_tree);
/** Selection changed: a selected category is collapsed when expanded, else expanded. */
void On_Quick_Start_Item_Click(QTreeWidget *quick_start_tree);
/** Item activated: runs the selected program item's command line without waiting. */
void On_Quick_Start_Run(QTreeWidget *quick_start_tree, std::string_view quick_start_file);
/** 按钮_运行程序: the same as On_Quick_Start_Run. */
void On_Run_Program_Click(QTreeWidget *quick_start_tree, std::string_view quick_start_file);
/** Item activated in the common-tools tree: runs the selected tool (not the category item). */
void On_Common_Tool_Run(QTreeWidget *common_tools_tree);

/** How many items of the same text stand before the item under its parent: where the catalog has it. */
int Occurrence(const QTreeWidgetItem *item);

/**
 * Fills both trees with items (start-up and the editor's closing); once each is filled, expands
 * the common-tools category and every quick-start category.
 */
void Reload_Main_Trees(QTreeWidget *quick_start_tree, QTreeWidget *common_tools_tree,
                       std::string_view quick_start_file);

} // namespace Launcher_Handlers
