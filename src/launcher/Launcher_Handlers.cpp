/*
 * Holds no state: the main window's tree handlers are given their trees on each call. Running an
 * item looks its command line up in a catalog by category name, item name and occurrence (the
 * count of same-text siblings before it), so items with the same name each reach their own entry.
 * Reload_Main_Trees refills both trees and waits until each is filled before expanding it.
 */
#include "launcher/Launcher_Handlers.h"

#include "common/Catalog.h"
#include "launcher/Catalog_Tree.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"

#include <QTreeWidget>

namespace {

// Only top-level items, the categories, are expanded or collapsed.
void Set_Categories_Expanded(QTreeWidget *tree, bool expanded)
{
    if (!tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(expanded);
}

QTreeWidgetItem *Selected_Item(QTreeWidget *tree)
{
    if (!tree)
        return nullptr;
    QList<QTreeWidgetItem *> selected = tree->selectedItems();
    // With several items selected the first is taken; with none the result is nullptr, which every
    // caller treats as nothing to do.
    return selected.isEmpty() ? nullptr : selected.front();
}

void Run_Without_Waiting(const std::string &command_line)
{
    // An empty command line starts nothing.
    if (!command_line.empty())
        Program::Run(command_line, false);
}

} // namespace

namespace Launcher_Handlers {

void On_Expand_All_Click(QTreeWidget *quick_start_tree) { Set_Categories_Expanded(quick_start_tree, true); }

void On_Collapse_All_Click(QTreeWidget *quick_start_tree) { Set_Categories_Expanded(quick_start_tree, false); }

void On_Quick_Start_Item_Click(QTreeWidget *quick_start_tree)
{
    QTreeWidgetItem *item = Selected_Item(quick_start_tree);
    // An item without a parent is a category; a program item is left alone here because activating
    // it runs it.
    if (item && !item->parent())
        item->setExpanded(!item->isExpanded());
}

void On_Quick_Start_Run(QTreeWidget *quick_start_tree, std::string_view quick_start_file)
{
    QTreeWidgetItem *item = Selected_Item(quick_start_tree);
    if (!item || !item->parent())
        return;
    std::string category = Codec::From_Unicode(item->parent()->text(0));
    std::string name = Codec::From_Unicode(item->text(0));
    Run_Without_Waiting(Common::Get_Item_Program_Path(category, name, quick_start_file, Occurrence(item)));
}

void On_Run_Program_Click(QTreeWidget *quick_start_tree, std::string_view quick_start_file)
{
    On_Quick_Start_Run(quick_start_tree, quick_start_file);
}

void On_Common_Tool_Run(QTreeWidget *common_tools_tree)
{
    QTreeWidgetItem *item = Selected_Item(common_tools_tree);
    // The first item of the tree is the category "常用工具" itself.
    if (!item || item == common_tools_tree->topLevelItem(0))
        return;
    std::string name = Codec::From_Unicode(item->text(0));
    Run_Without_Waiting(Common::Get_Item_Program_Path(Common::Common_Tools_Category(), name,
                                                      Common::Common_Tools_Catalog_Path(), Occurrence(item)));
}

int Occurrence(const QTreeWidgetItem *item)
{
    const QTreeWidgetItem *parent = item ? item->parent() : nullptr;
    int occurrence = 0;
    // Counts the siblings ahead of item that have the same text, stopping at item. Example:
    // children A, B, A, A with item the last A gives 2. A top-level item has no parent and gives
    // 0.
    for (int i = 0; parent && parent->child(i) != item && i < parent->childCount(); ++i)
        occurrence += parent->child(i)->text(0) == item->text(0);
    return occurrence;
}

void Reload_Main_Trees(QTreeWidget *quick_start_tree, QTreeWidget *common_tools_tree, std::string_view quick_start_file)
{
    Common::Load_Tree_From_Xml(quick_start_tree, true, quick_start_file);
    Common::Load_Tree_From_Xml(common_tools_tree, true, Common::Common_Tools_Catalog_Path());
    if (common_tools_tree)
        Catalog_Tree::When_Filled(common_tools_tree, common_tools_tree, [common_tools_tree] {
            if (common_tools_tree->topLevelItemCount() > 0)
                common_tools_tree->topLevelItem(0)->setExpanded(true);
        });
    if (quick_start_tree)
        Catalog_Tree::When_Filled(quick_start_tree, quick_start_tree,
                                  [quick_start_tree] { On_Expand_All_Click(quick_start_tree); });
}

} // namespace Launcher_Handlers
