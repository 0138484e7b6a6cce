// The common-tools panel of the catalog editor, and browsing for a program.
#include "launcher/Quick_Start_Window.h"

#include "common/Catalog.h"
#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Icon_Board.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/core/Files.h"
#include "platform/icon_file/Icon_File.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Side in pixels of the common-tools icon, used both for drawing it and for the bytes saved from
// the board.
constexpr int Common_Tools_Icon_Size = 32;

// Returns whether the catalog file lists the common-tools category among its categories; an
// outline with no categories gives false.
bool Has_Common_Tools_Category(const std::string &file)
{
    for (const Common::Catalog_Outline_Category &category : Common::Read_Catalog_Outline(file, false))
        if (category.name == Common::Common_Tools_Category())
            return true;
    return false;
}

} // namespace

// Only the first selected item counts. Returns nullptr when nothing or only the root is selected,
// so handlers that need a tool stop on the root.
QTreeWidgetItem *Quick_Start_Window::Selected_Tool() const
{
    QList<QTreeWidgetItem *> selected = 树型框_常规启动->selectedItems();
    // The tree's first item is the category "常用工具" itself, never a tool.
    if (selected.isEmpty() || selected.front() == 树型框_常规启动->topLevelItem(0))
        return nullptr;
    return selected.front();
}

// Refills the tree from the common-tools catalog file and opens the root, so the tools show
// without a click.
void Quick_Start_Window::Reload_Tools()
{
    Common::Load_Tree_From_Xml(树型框_常规启动, true, Common::Common_Tools_Catalog_Path());
    if (树型框_常规启动->topLevelItemCount() > 0)
        树型框_常规启动->topLevelItem(0)->setExpanded(true);
}

// A cancelled dialog or an empty file name changes nothing. Otherwise the path box, the icon board
// (icon fetched at 32 and drawn at icon_size) and the title box all follow the chosen file.
void Quick_Start_Window::Browse(QLineEdit *path, QLineEdit *title, Icon_Board *board, int icon_size)
{
    Dialogs::File_Request request;
    request.title = G("请选择文件路径");
    if (!Dialogs::File_Dialog(request, this) || request.file_name.empty())
        return;
    Controls::Set_Caption(path, request.file_name);
    // Cleared first: a file without a picture leaves an empty board, not the previous icon.
    board->Clear();
    board->Draw(Icon_File::File_Icon(request.file_name, 32), icon_size);
    Controls::Set_Caption(title, Catalog_Editing::Title_From_Path(request.file_name));
}

void Quick_Start_Window::On_Tool_Tree_Select()
{
    QTreeWidgetItem *tool = Selected_Tool();
    if (!tool)
        return;
    // The tree holds Unicode text; the catalog lookups take the converted name, so path and icon
    // are found by name within the category.
    std::string name = Codec::From_Unicode(tool->text(0)), file = Common::Common_Tools_Catalog_Path();
    Controls::Set_Caption(编辑框_常用工具_标题, name);
    Controls::Set_Caption(编辑框_常用工具_路径,
                          Common::Get_Item_Program_Path(Common::Common_Tools_Category(), name, file));
    画板_图标显示->Clear();
    std::string icon = Common::Get_Item_Icon_Path(Common::Common_Tools_Category(), name, file);
    画板_图标显示->Draw_Icon_File(Common::Read_Catalog_Icon_File(icon), Common_Tools_Icon_Size);
}

void Quick_Start_Window::On_Tool_Browse_Click()
{
    Browse(编辑框_常用工具_路径, 编辑框_常用工具_标题, 画板_图标显示, Common_Tools_Icon_Size);
}

void Quick_Start_Window::On_Add_Tool_Click()
{
    // An empty name, as Item_Name makes it from the title box, adds nothing.
    std::string name = Catalog_Editing::Item_Name(Controls::Caption(编辑框_常用工具_标题));
    if (name.empty())
        return;
    std::string file = Common::Common_Tools_Catalog_Path();
    // The board's icon is written to a new icon file first, and the item then refers to that file.
    std::string icon = Catalog_Editing::Write_New_Icon_File(画板_图标显示->Icon_Bytes(Common_Tools_Icon_Size));
    // Also when the file exists without the category (empty, or rewritten after it could not be
    // read): otherwise no tool could ever be added to it.
    if (!Files::Exists(file) || !Has_Common_Tools_Category(file))
        Common::Xml_Add_Category(Common::Common_Tools_Category(), file);
    Common::Xml_Add_Item(Common::Common_Tools_Category(), name, icon, Controls::Caption(编辑框_常用工具_路径), file);
    Reload_Tools();
}

void Quick_Start_Window::On_Modify_Tool_Click()
{
    QTreeWidgetItem *tool = Selected_Tool();
    // With no tool selected, only the root is opened so the user can pick one.
    if (!tool) {
        if (树型框_常规启动->topLevelItemCount() > 0)
            树型框_常规启动->topLevelItem(0)->setExpanded(true);
        return;
    }
    std::string old_name = Codec::From_Unicode(tool->text(0));
    std::string name = Catalog_Editing::Item_Name(Controls::Caption(编辑框_常用工具_标题));
    if (name.empty())
        return;
    // The old name locates the entry; the new name, path and icon replace it in the same category.
    Catalog_Editing::Modify_Item(Common::Common_Tools_Category(), old_name, name,
                                 Controls::Caption(编辑框_常用工具_路径),
                                 画板_图标显示->Icon_Bytes(Common_Tools_Icon_Size), Common::Common_Tools_Catalog_Path());
    Reload_Tools();
}

void Quick_Start_Window::On_Delete_Tool_Click()
{
    QTreeWidgetItem *tool = Selected_Tool();
    if (!tool)
        return;
    // Deletes by name from the category, then reloads, so the tree shows what the file now holds.
    Common::Xml_Delete_Item(Common::Common_Tools_Category(), Codec::From_Unicode(tool->text(0)),
                            Common::Common_Tools_Catalog_Path());
    Reload_Tools();
}
