// The catalog editor: the quick-start part (categories and their items) and the common-tools
// panel over it.
#include "launcher/Quick_Start_Window.h"

#include "common/Catalog.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Common_Tools_Panel.h"
#include "launcher/Icon_Board.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

using Controls::Make;
using Controls::Make_Captioned;

// Item icons are read, drawn and saved at this size; Icon_Bytes takes the top-left 16x16 of the
// 18x18 board.
constexpr int Quick_Start_Icon_Size = 16;

std::string Text_Of(const QLineEdit *edit) { return Controls::Caption(edit); }

} // namespace

// Controls are built before the handlers are connected, because Connect_Handlers reads the
// pointers that Build_Controls sets.
Quick_Start_Window::Quick_Start_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setObjectName(QStringLiteral("Quick_Start_Window"));
    move(50, 50);
    resize(689, 445);
    Build_Controls();
    Connect_Handlers();
}

void Quick_Start_Window::Build_Controls()
{
    Build_Category_Group();
    Build_Item_Group();
    // The common-tools panel is made after both groups, so as a later child it stacks above them.
    外形框_常用工具管理 = new Common_Tools_Panel(this);
    Place_Title_Buttons(QRect(589, 3, 21, 21), QRect(616, 3, 21, 21));
}

void Quick_Start_Window::Build_Category_Group()
{
    分组框1 = Make<QGroupBox>(this, "分组框1", 27, 82, 200, 319);
    分组框1->setTitle(QStringLiteral("程序分类"));
    树型框_表显示 = Make<QTreeWidget>(分组框1, "树型框_表显示", 6, 15, 187, 251);
    Catalog_Tree::Set_Up(树型框_表显示, false);
    按钮3 = Make_Captioned<QPushButton>(分组框1, "按钮3", 6, 269, 95, 20, "刷  新");
    按钮4 = Make_Captioned<QPushButton>(分组框1, "按钮4", 102, 269, 91, 20, "删  除");
    编辑框1 = Make<QLineEdit>(分组框1, "编辑框1", 6, 292, 115, 20);
    按钮1 = Make_Captioned<QPushButton>(分组框1, "按钮1", 122, 292, 36, 20, "修改");
    按钮2 = Make_Captioned<QPushButton>(分组框1, "按钮2", 159, 292, 34, 20, "添加");
}

void Quick_Start_Window::Build_Item_Group()
{
    分组框2 = Make<QGroupBox>(this, "分组框2", 233, 82, 429, 319);
    分组框2->setTitle(QStringLiteral("分类文件管理"));
    列表框1 = Make<QListWidget>(分组框2, "列表框1", 12, 19, 406, 195);
    按钮9 = Make_Captioned<QPushButton>(分组框2, "按钮9", 12, 217, 141, 20, "刷  新");
    按钮10 = Make_Captioned<QPushButton>(分组框2, "按钮10", 278, 217, 141, 20, "删  除");
    标签1 = Make_Captioned<QLabel>(分组框2, "标签1", 11, 243, 40, 16, "名称:");
    编辑框2 = Make<QLineEdit>(分组框2, "编辑框2", 49, 245, 369, 16);
    标签2 = Make_Captioned<QLabel>(分组框2, "标签2", 11, 268, 40, 16, "路径:");
    编辑框3 = Make<QLineEdit>(分组框2, "编辑框3", 49, 268, 318, 16);
    按钮8 = Make_Captioned<QPushButton>(分组框2, "按钮8", 369, 267, 30, 17, "...");
    画板1 = Make<Icon_Board>(分组框2, "画板1", 400, 267, 18, 18);
    按钮7 = Make_Captioned<QPushButton>(分组框2, "按钮7", 124, 293, 97, 20, "修  改");
    按钮6 = Make_Captioned<QPushButton>(分组框2, "按钮6", 251, 293, 97, 20, "添  加");
}

void Quick_Start_Window::Connect_Handlers()
{
    using W = Quick_Start_Window;
    connect(树型框_表显示, &QTreeWidget::itemSelectionChanged, this, &W::On_Category_Tree_Select);
    connect(按钮3, &QPushButton::clicked, this, &W::On_Refresh_Categories_Click);
    connect(按钮4, &QPushButton::clicked, this, &W::On_Delete_Category_Click);
    connect(按钮1, &QPushButton::clicked, this, &W::On_Rename_Category_Click);
    connect(按钮2, &QPushButton::clicked, this, &W::On_Add_Category_Click);
    connect(列表框1, &QListWidget::itemSelectionChanged, this, &W::On_Item_List_Select);
    connect(按钮9, &QPushButton::clicked, this, &W::On_Refresh_Items_Click);
    connect(按钮10, &QPushButton::clicked, this, &W::On_Delete_Item_Click);
    connect(按钮8, &QPushButton::clicked, this, &W::On_Item_Browse_Click);
    connect(按钮7, &QPushButton::clicked, this, &W::On_Modify_Item_Click);
    connect(按钮6, &QPushButton::clicked, this, &W::On_Add_Item_Click);
}

// Only the first request sets the mode: catalog_mode 1 picks common-tools mode and anything else
// quick-start. Later requests leave the mode as it is, though each is still kept in m_opening.
// Example: a request with mode 0 followed by one with mode 1 stays in quick-start mode.
void Quick_Start_Window::Keep_Opening(const Shell_Link::Open_Request &request)
{
    if (!m_mode_kept)
        m_common_tools_mode = request.catalog_mode == 1;
    m_mode_kept = true;
    m_opening.Keep(request);
}

void Quick_Start_Window::On_Window_Created()
{
    // Runs once the window exists. The damaged-catalog handler is set before any catalog is read.
    // Then the caption and skin follow the mode and both catalogs are loaded. The main window is
    // minimised, and queued events run before the editor is raised. The common-tools panel is
    // shown last, in that mode only.
    Common::Set_Damaged_Catalog_Handler(Catalog_Editing::Tell_Damaged_Catalog_Kept);
    QString caption = m_common_tools_mode ? QStringLiteral("常用工具管理") : QStringLiteral("快速启动分类管理");
    setWindowTitle(caption);
    Set_Skin(Pictures::Window_Skin(QSize(690, 446), caption));
    resize(689, 445); // the skin is a pixel larger than the window in both directions
    Reload_Categories();
    外形框_常用工具管理->Fill_Tools();
    Shell_Link::Minimise_Main_Window();
    Program::Process_Events();
    Bring_To_Front();
    if (m_common_tools_mode)
        外形框_常用工具管理->Show_Panel();
}

// Hands the kept opening requests to Shell_Link when the window goes.
void Quick_Start_Window::On_Window_Destroy() { Shell_Link::Close_Catalog_Editor(m_opening); }

void Quick_Start_Window::Fill_Item_List(const std::string &category)
{
    // Names come in catalog order with duplicates kept; Selected_Item counts rows in this order to
    // tell the duplicates apart.
    std::vector<std::string> names = Common::Catalog_Item_Names(category, State().Quick_Start_File_Path.Get());
    列表框1->clear();
    for (const std::string &name : names)
        列表框1->addItem(Codec::To_Unicode(name));
}

void Quick_Start_Window::Reload_Categories()
{
    // The selected name is taken before loading, because the load replaces the tree's items; with
    // nothing selected there is nothing to restore.
    const std::string selected = Selected_Category();
    Common::Load_Tree_From_Xml(树型框_表显示, false, State().Quick_Start_File_Path.Get());
    if (selected.empty())
        return;
    // The category shown stays selected while the file still has it.
    Catalog_Tree::When_Filled(树型框_表显示, this, [this, selected] {
        for (int i = 0; i < 树型框_表显示->topLevelItemCount(); ++i) {
            QTreeWidgetItem *category = 树型框_表显示->topLevelItem(i);
            if (Codec::From_Unicode(category->text(0)) == selected) {
                // Signals are blocked so the restored selection does not run
                // On_Category_Tree_Select, which would clear the item boxes and the icon board.
                const QSignalBlocker quiet(树型框_表显示);
                树型框_表显示->setCurrentItem(category);
                return;
            }
        }
    });
}

std::string Quick_Start_Window::Selected_Category() const
{
    QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    return selected.isEmpty() ? std::string() : Codec::From_Unicode(selected.front()->text(0));
}

// Returns the result of Catalog_Editing::Edit_Done; when it is true the caller does the refresh.
// When it is false, the tree is reloaded here. If a category was selected before the reload, its
// item list is then refilled from the name taken beforehand.
bool Quick_Start_Window::Edit_Done(Common::Catalog_Edit result, const std::string &name)
{
    if (Catalog_Editing::Edit_Done(result, name, State().Quick_Start_File_Path.Get(), this))
        return true;
    const bool category_shown = !树型框_表显示->selectedItems().isEmpty();
    const std::string category = Selected_Category();
    Reload_Categories();
    if (category_shown)
        Fill_Item_List(category);
    return false;
}

std::string Quick_Start_Window::Selected_Item(int &occurrence) const
{
    occurrence = 0;
    QList<QListWidgetItem *> selected = 列表框1->selectedItems();
    if (selected.isEmpty())
        return {};
    const QString name = selected.front()->text();
    // occurrence counts the rows above the selected one that have the same text: rows A, B, A with
    // the last selected give 1. With nothing selected the name is empty and occurrence is 0.
    for (int row = 0; row < 列表框1->row(selected.front()); ++row)
        occurrence += 列表框1->item(row)->text() == name;
    return Codec::From_Unicode(name);
}

void Quick_Start_Window::On_Category_Tree_Select()
{
    // An emptied selection is ignored. A newly selected category clears the item boxes and the
    // board, so no earlier item's fields are saved under it.
    if (树型框_表显示->selectedItems().isEmpty())
        return;
    std::string category = Selected_Category();
    Controls::Set_Caption(编辑框1, category);
    Fill_Item_List(category);
    编辑框2->clear();
    编辑框3->clear();
    画板1->Clear();
}

void Quick_Start_Window::On_Refresh_Categories_Click() { Reload_Categories(); }

void Quick_Start_Window::On_Add_Category_Click()
{
    std::string name = Text_Of(编辑框1);
    // A name of only spaces is refused, yet the name is saved as typed, untrimmed.
    if (Text::Trim(name).empty())
        return;
    // Refuses_Change is asked before every edit of the file, so a refusal leaves the catalog
    // untouched.
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    if (Edit_Done(Common::Xml_Add_Category(name, State().Quick_Start_File_Path.Get()), name))
        Reload_Categories();
}

void Quick_Start_Window::On_Rename_Category_Click()
{
    std::string category = Selected_Category(), name = Text_Of(编辑框1);
    if (树型框_表显示->selectedItems().isEmpty() || Text::Trim(name).empty())
        return;
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    if (name == Catalog_Editing::Shown_In_Box(category))
        name = category; // the box could not show the whole name, and it was left as shown
    if (Edit_Done(Common::Xml_Rename_Category(category, name, State().Quick_Start_File_Path.Get()), name))
        Reload_Categories();
}

void Quick_Start_Window::On_Delete_Category_Click()
{
    if (树型框_表显示->selectedItems().isEmpty())
        return;
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    // The delete reports an empty name to Edit_Done.
    if (Edit_Done(Common::Xml_Delete_Category(Selected_Category(), State().Quick_Start_File_Path.Get()), {}))
        Reload_Categories();
}

void Quick_Start_Window::On_Item_List_Select()
{
    int occurrence = 0;
    // occurrence picks which of several same-named items in the category the program and icon
    // paths are read for.
    std::string item = Selected_Item(occurrence);
    if (列表框1->selectedItems().isEmpty() || 树型框_表显示->selectedItems().isEmpty())
        return;
    std::string category = Selected_Category(), file = State().Quick_Start_File_Path.Get();
    Controls::Set_Caption(编辑框2, item);
    Controls::Set_Caption(编辑框3, Common::Get_Item_Program_Path(category, item, file, occurrence));
    std::string icon = Common::Get_Item_Icon_Path(category, item, file, occurrence);
    // Draw_Icon_File clears the board first, which also drops an icon still being read for an
    // earlier item and any save waiting on it.
    画板1->Draw_Icon_File(icon, Quick_Start_Icon_Size);
}

void Quick_Start_Window::On_Refresh_Items_Click()
{
    if (!树型框_表显示->selectedItems().isEmpty())
        Fill_Item_List(Selected_Category());
}

void Quick_Start_Window::On_Item_Browse_Click()
{
    Catalog_Editing::Browse_For_Program(this, 编辑框3, 编辑框2, 画板1, Quick_Start_Icon_Size);
}

void Quick_Start_Window::On_Add_Item_Click()
{
    // What is saved is the icon shown: a program's icon still being read is waited for.
    if (画板1->Icon_Pending()) {
        // The handler runs again once the icon is drawn. Only the last callback waits, so several
        // clicks while the icon is pending give one add. Selecting another item clears the board
        // and cancels the waiting add.
        画板1->When_Icon_Came([this] { On_Add_Item_Click(); });
        return;
    }
    // An empty name from Item_Name, or no selected category, adds nothing.
    std::string name = Catalog_Editing::Item_Name(Text_Of(编辑框2));
    if (树型框_表显示->selectedItems().isEmpty() || name.empty())
        return;
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    std::string category = Selected_Category();
    // The icon saved is the board's top-left 16x16 as icon-file bytes, the same square the board
    // shows.
    if (Edit_Done(Catalog_Editing::Add_Item(category, name, 画板1->Icon_Bytes(Quick_Start_Icon_Size), Text_Of(编辑框3),
                                            State().Quick_Start_File_Path.Get()),
                  name))
        Fill_Item_List(category);
}

void Quick_Start_Window::On_Modify_Item_Click()
{
    // What is saved is the icon shown: a program's icon still being read is waited for.
    if (画板1->Icon_Pending()) {
        // Waits for a pending icon the same way as adding does, running this handler again.
        画板1->When_Icon_Came([this] { On_Modify_Item_Click(); });
        return;
    }
    int occurrence = 0;
    // The old name and its occurrence, taken from the list, say which same-named entry is changed;
    // the new name comes from the name box.
    std::string old_name = Selected_Item(occurrence), name = Catalog_Editing::Item_Name(Text_Of(编辑框2));
    if (树型框_表显示->selectedItems().isEmpty() || 列表框1->selectedItems().isEmpty() || name.empty())
        return;
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    std::string category = Selected_Category();
    if (Edit_Done(Catalog_Editing::Modify_Item(category, old_name, occurrence, name, Text_Of(编辑框3),
                                               画板1->Icon_Bytes(Quick_Start_Icon_Size),
                                               State().Quick_Start_File_Path.Get()),
                  name))
        Fill_Item_List(category);
}

void Quick_Start_Window::On_Delete_Item_Click()
{
    if (树型框_表显示->selectedItems().isEmpty() || 列表框1->selectedItems().isEmpty())
        return;
    if (Catalog_Editing::Refuses_Change(State().Quick_Start_File_Path.Get(), this))
        return;
    // The occurrence is taken after the checks, from the row still selected, so the right one of
    // several same-named items is deleted.
    int occurrence = 0;
    std::string category = Selected_Category(), item = Selected_Item(occurrence);
    // When Edit_Done returns true, only the item list is refilled.
    if (Edit_Done(Common::Xml_Delete_Item(category, item, State().Quick_Start_File_Path.Get(), occurrence), item))
        Fill_Item_List(category);
}
