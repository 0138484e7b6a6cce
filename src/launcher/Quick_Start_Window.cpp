#include "launcher/Quick_Start_Window.h"

#include "common/Catalog.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Icon_Board.h"
#include "launcher/Launcher_Handlers.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace {

constexpr int Quick_Start_Icon_Size = 16;

std::string Text_Of(const QLineEdit *edit)
{
    return Controls::Caption(edit);
}

std::string Selected_Name(const QListWidget *list)
{
    QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? std::string() : Codec::From_Unicode(selected.front()->text());
}

} // namespace

Quick_Start_Window::Quick_Start_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setObjectName(QStringLiteral("Quick_Start_Window"));
    move(50, 50);
    resize(689, 445);
    Build_Controls();
    Connect_Handlers();
}

void Quick_Start_Window::On_Window_Created()
{
    m_common_tools_mode = State().Quick_Start_Mode == 1;
    Common::Set_Damaged_Catalog_Handler(Catalog_Editing::Tell_Damaged_Catalog_Kept);
    QString caption = m_common_tools_mode ? QStringLiteral("常用工具管理") : QStringLiteral("快速启动分类管理");
    setWindowTitle(caption);
    Set_Skin(Pictures::Window_Skin(QSize(690, 446), caption));
    resize(689, 445); // the skin is a pixel larger than the window in both directions
    Reload_Categories();
    Common::Load_Tree_From_Xml(树型框_常规启动, true, Common::Common_Tools_Catalog_Path());
    Shell_Link::Minimise_Main_Window();
    Program::Process_Events();
    Bring_To_Front();
    if (m_common_tools_mode) {
        外形框_常用工具管理->show();
        外形框_常用工具管理->raise();
        if (树型框_常规启动->topLevelItemCount() > 0)
            树型框_常规启动->topLevelItem(0)->setExpanded(true);
    }
}

void Quick_Start_Window::On_Window_Destroy()
{
    Shell_Link::Close_Catalog_Editor();
}

void Quick_Start_Window::Fill_Item_List(QListWidget *list, const std::string &category, const std::string &file)
{
    std::vector<std::string> names = Common::Catalog_Item_Names(category, file);
    list->clear();
    for (const std::string &name : names)
        list->addItem(Codec::To_Unicode(name));
}

void Quick_Start_Window::Reload_Categories()
{
    Common::Load_Tree_From_Xml(树型框_表显示, false, State().Quick_Start_File_Path);
}

std::string Quick_Start_Window::Selected_Category() const
{
    QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    return selected.isEmpty() ? std::string() : Codec::From_Unicode(selected.front()->text(0));
}

void Quick_Start_Window::On_Category_Tree_Select()
{
    if (树型框_表显示->selectedItems().isEmpty())
        return;
    std::string category = Selected_Category();
    Controls::Set_Caption(编辑框1, category);
    Fill_Item_List(列表框1, category, State().Quick_Start_File_Path);
    编辑框2->clear();
    编辑框3->clear();
    画板1->Clear();
}

void Quick_Start_Window::On_Refresh_Categories_Click()
{
    Reload_Categories();
}

void Quick_Start_Window::On_Add_Category_Click()
{
    std::string name = Text_Of(编辑框1);
    if (Text::Trim(name).empty())
        return;
    Common::Xml_Add_Category(name, State().Quick_Start_File_Path);
    Reload_Categories();
}

void Quick_Start_Window::On_Rename_Category_Click()
{
    std::string category = Selected_Category(), name = Text_Of(编辑框1);
    if (树型框_表显示->selectedItems().isEmpty() || Text::Trim(name).empty())
        return;
    Common::Xml_Rename_Category(category, name, State().Quick_Start_File_Path);
    Reload_Categories();
}

void Quick_Start_Window::On_Delete_Category_Click()
{
    if (树型框_表显示->selectedItems().isEmpty())
        return;
    Common::Xml_Delete_Category(Selected_Category(), State().Quick_Start_File_Path);
    Reload_Categories();
}

void Quick_Start_Window::On_Item_List_Select()
{
    std::string item = Selected_Name(列表框1);
    if (列表框1->selectedItems().isEmpty() || 树型框_表显示->selectedItems().isEmpty())
        return;
    std::string category = Selected_Category(), file = State().Quick_Start_File_Path;
    Controls::Set_Caption(编辑框2, item);
    Controls::Set_Caption(编辑框3, Common::Get_Item_Program_Path(category, item, file));
    画板1->Clear();
    std::string icon = Common::Get_Item_Icon_Path(category, item, file);
    画板1->Draw_Icon_File(Common::Read_Catalog_Icon_File(icon), Quick_Start_Icon_Size);
}

void Quick_Start_Window::On_Refresh_Items_Click()
{
    if (!树型框_表显示->selectedItems().isEmpty())
        Fill_Item_List(列表框1, Selected_Category(), State().Quick_Start_File_Path);
}

void Quick_Start_Window::On_Item_Browse_Click()
{
    Browse(编辑框3, 编辑框2, 画板1, Quick_Start_Icon_Size);
}

void Quick_Start_Window::On_Add_Item_Click()
{
    std::string name = Catalog_Editing::Item_Name(Text_Of(编辑框2));
    if (树型框_表显示->selectedItems().isEmpty() || name.empty())
        return;
    std::string icon = Catalog_Editing::Write_New_Icon_File(画板1->Icon_Bytes(Quick_Start_Icon_Size));
    Common::Xml_Add_Item(Selected_Category(), name, icon, Text_Of(编辑框3), State().Quick_Start_File_Path);
}

void Quick_Start_Window::On_Modify_Item_Click()
{
    std::string old_name = Selected_Name(列表框1), name = Catalog_Editing::Item_Name(Text_Of(编辑框2));
    if (树型框_表显示->selectedItems().isEmpty() || 列表框1->selectedItems().isEmpty() || name.empty())
        return;
    std::string category = Selected_Category(), file = State().Quick_Start_File_Path;
    Catalog_Editing::Modify_Item(category, old_name, name, Text_Of(编辑框3),
                                 画板1->Icon_Bytes(Quick_Start_Icon_Size), file);
    Fill_Item_List(列表框1, category, file);
}

void Quick_Start_Window::On_Delete_Item_Click()
{
    if (树型框_表显示->selectedItems().isEmpty() || 列表框1->selectedItems().isEmpty())
        return;
    std::string category = Selected_Category(), file = State().Quick_Start_File_Path;
    Common::Xml_Delete_Item(category, Selected_Name(列表框1), file);
    Fill_Item_List(列表框1, category, file);
}
