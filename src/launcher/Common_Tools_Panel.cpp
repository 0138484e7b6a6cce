/*
 * Builds the hidden panel that edits the common-tools catalog: a 32-pixel tree of its tools under
 * their category, title and path boxes, and an Icon_Board. Selecting a tool fills the boxes and
 * the board from the catalog file. Add, modify and delete write the file, report through
 * Catalog_Editing::Edit_Done and reload the tree, and the category is expanded once the new fill
 * is complete. Add and modify first wait for an icon still being read, so what is saved is what
 * the board shows.
 */
#include "launcher/Common_Tools_Panel.h"

#include "common/Catalog.h"
#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Icon_Board.h"
#include "launcher/Launcher_Handlers.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using Controls::Make;
using Controls::Make_Captioned;

// Matches the tree size that Catalog_Tree::Set_Up gives a common-tools tree; the board draws
// icons, and Icon_Bytes saves them, at this size.
constexpr int Common_Tools_Icon_Size = 32;

// Reads the file's outline without items on the calling thread, and gives true as soon as one
// category bears the common-tools category name.
bool Has_Common_Tools_Category(const std::string &file)
{
    for (const Common::Catalog_Outline_Category &category : Common::Read_Catalog_Outline(file, false))
        if (category.name == Common::Common_Tools_Category())
            return true;
    return false;
}

} // namespace

Common_Tools_Panel::Common_Tools_Panel(QWidget *window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("外形框_常用工具管理"));
    setGeometry(24, 78, 638, 323);
    // Without auto fill, the Window colour set below would not be painted behind the controls.
    setAutoFillBackground(true);
    QPalette body = palette();
    body.setColor(QPalette::Window, Pictures::Body());
    setPalette(body);
    // Stays hidden until Show_Panel.
    hide();
    Build_Controls();
    Connect_Handlers();
}

void Common_Tools_Panel::Build_Controls()
{
    标签_常用工具_标题 = Make_Captioned<QLabel>(this, "标签_常用工具_标题", 39, 4, 585, 26, "常用工具管理");
    树型框_常规启动 = Make<QTreeWidget>(this, "树型框_常规启动", 15, 32, 297, 283);
    // True sets 32-pixel icons, which each load reads to pick the common-tools image list.
    Catalog_Tree::Set_Up(树型框_常规启动, true);
    标签6 = Make_Captioned<QLabel>(this, "标签6", 335, 105, 39, 24, "图标:");
    画板_图标显示 = Make<Icon_Board>(this, "画板_图标显示", 373, 99, 34, 34);
    标签3 = Make_Captioned<QLabel>(this, "标签3", 335, 140, 39, 24, "标题:");
    编辑框_常用工具_标题 = Make<QLineEdit>(this, "编辑框_常用工具_标题", 373, 142, 216, 19);
    标签4 = Make_Captioned<QLabel>(this, "标签4", 335, 171, 39, 24, "路径:");
    编辑框_常用工具_路径 = Make<QLineEdit>(this, "编辑框_常用工具_路径", 373, 173, 217, 19);
    按钮_打开路径 = Make_Captioned<QPushButton>(this, "按钮_打开路径", 593, 173, 32, 19, "...");
    按钮_常用工具_添加 = Make_Captioned<QPushButton>(this, "按钮_常用工具_添加", 335, 208, 96, 19, "添加");
    按钮_常用工具_修改 = Make_Captioned<QPushButton>(this, "按钮_常用工具_修改", 432, 208, 96, 19, "修改");
    按钮_常用工具_删除 = Make_Captioned<QPushButton>(this, "按钮_常用工具_删除", 529, 208, 96, 19, "删除");
    标签7 = Make_Captioned<QLabel>(
        this, "标签7", 334, 263, 288, 55,
        "    注意：您可以直接单击“...”按钮来选择要添加的文件，程序将自动把程序的名称分离并显示到标题编辑框！");
    标签7->setWordWrap(true);
}

void Common_Tools_Panel::Connect_Handlers()
{
    using P = Common_Tools_Panel;
    // Reacts to selection changes, so moving with the keys also updates the boxes and the icon.
    connect(树型框_常规启动, &QTreeWidget::itemSelectionChanged, this, &P::On_Tool_Tree_Select);
    connect(按钮_打开路径, &QPushButton::clicked, this, &P::On_Tool_Browse_Click);
    connect(按钮_常用工具_添加, &QPushButton::clicked, this, &P::On_Add_Tool_Click);
    connect(按钮_常用工具_修改, &QPushButton::clicked, this, &P::On_Modify_Tool_Click);
    connect(按钮_常用工具_删除, &QPushButton::clicked, this, &P::On_Delete_Tool_Click);
}

void Common_Tools_Panel::Fill_Tools()
{
    // Only starts the fill: the file is read off the UI thread and the tree is complete later.
    Common::Load_Tree_From_Xml(树型框_常规启动, true, Common::Common_Tools_Catalog_Path());
}

void Common_Tools_Panel::Show_Panel()
{
    show();
    raise();
    // Expand_Category waits for the fill, so it works whether or not a load is under way.
    Expand_Category();
}

void Common_Tools_Panel::Reload_Tools()
{
    Fill_Tools();
    Expand_Category();
}

void Common_Tools_Panel::Expand_Category()
{
    // Runs at once when no fill is under way, and otherwise once Filled comes; it is dropped if
    // the panel is destroyed first. The guard covers a catalog with no category.
    Catalog_Tree::When_Filled(树型框_常规启动, this, [this] {
        if (树型框_常规启动->topLevelItemCount() > 0)
            树型框_常规启动->topLevelItem(0)->setExpanded(true);
    });
}

QTreeWidgetItem *Common_Tools_Panel::Selected_Tool() const
{
    QList<QTreeWidgetItem *> selected = 树型框_常规启动->selectedItems();
    // The tree's first item is the category "常用工具" itself, never a tool.
    if (selected.isEmpty() || selected.front() == 树型框_常规启动->topLevelItem(0))
        return nullptr;
    return selected.front();
}

void Common_Tools_Panel::On_Tool_Tree_Select()
{
    QTreeWidgetItem *tool = Selected_Tool();
    if (!tool)
        return;
    std::string name = Codec::From_Unicode(tool->text(0)), file = Common::Common_Tools_Catalog_Path();
    // The name and the item's occurrence from the tree are what each lookup below takes, together
    // with the category and the file.
    const int occurrence = Launcher_Handlers::Occurrence(tool);
    Controls::Set_Caption(编辑框_常用工具_标题, name);
    Controls::Set_Caption(编辑框_常用工具_路径,
                          Common::Get_Item_Program_Path(Common::Common_Tools_Category(), name, file, occurrence));
    std::string icon = Common::Get_Item_Icon_Path(Common::Common_Tools_Category(), name, file, occurrence);
    画板_图标显示->Draw_Icon_File(icon, Common_Tools_Icon_Size);
}

void Common_Tools_Panel::On_Tool_Browse_Click()
{
    Catalog_Editing::Browse_For_Program(window(), 编辑框_常用工具_路径, 编辑框_常用工具_标题, 画板_图标显示,
                                        Common_Tools_Icon_Size);
}

void Common_Tools_Panel::On_Add_Tool_Click()
{
    // What is saved is the icon shown: a program's icon still being read is waited for.
    if (画板_图标显示->Icon_Pending()) {
        // Runs the whole handler again when the icon comes, so every check below sees the boxes as
        // they are then, not as they were when the button was clicked.
        画板_图标显示->When_Icon_Came([this] { On_Add_Tool_Click(); });
        return;
    }
    std::string name = Catalog_Editing::Item_Name(Controls::Caption(编辑框_常用工具_标题));
    if (name.empty())
        return;
    std::string file = Common::Common_Tools_Catalog_Path();
    // When the change is refused, nothing is written and the tree is not reloaded.
    if (Catalog_Editing::Refuses_Change(file, window()))
        return;
    // Also when the file exists without the category (empty, or rewritten after it could not be
    // read): otherwise no tool could ever be added to it.
    if (!Files::Exists(file) || !Has_Common_Tools_Category(file))
        Common::Xml_Add_Category(Common::Common_Tools_Category(), file);
    Catalog_Editing::Edit_Done(Catalog_Editing::Add_Item(Common::Common_Tools_Category(), name,
                                                         画板_图标显示->Icon_Bytes(Common_Tools_Icon_Size),
                                                         Controls::Caption(编辑框_常用工具_路径), file),
                               name, file, window());
    // A new load ends any load still under way and clears the tree, so the selection is gone until
    // the user picks again.
    Reload_Tools();
}

void Common_Tools_Panel::On_Modify_Tool_Click()
{
    // What is saved is the icon shown: a program's icon still being read is waited for.
    if (画板_图标显示->Icon_Pending()) {
        画板_图标显示->When_Icon_Came([this] { On_Modify_Tool_Click(); });
        return;
    }
    QTreeWidgetItem *tool = Selected_Tool();
    // With no tool selected (or only the category), nothing is written, and the category is opened
    // once the tree is filled, showing the tools.
    if (!tool) {
        Expand_Category();
        return;
    }
    // The old name and the occurrence address the entry to rewrite; the title box gives its new
    // name.
    std::string old_name = Codec::From_Unicode(tool->text(0));
    std::string name = Catalog_Editing::Item_Name(Controls::Caption(编辑框_常用工具_标题));
    if (name.empty())
        return;
    std::string file = Common::Common_Tools_Catalog_Path();
    if (Catalog_Editing::Refuses_Change(file, window()))
        return;
    Catalog_Editing::Edit_Done(Catalog_Editing::Modify_Item(Common::Common_Tools_Category(), old_name,
                                                            Launcher_Handlers::Occurrence(tool), name,
                                                            Controls::Caption(编辑框_常用工具_路径),
                                                            画板_图标显示->Icon_Bytes(Common_Tools_Icon_Size), file),
                               name, file, window());
    Reload_Tools();
}

void Common_Tools_Panel::On_Delete_Tool_Click()
{
    // Deleting saves no icon, so unlike add and modify it does not wait for the board.
    QTreeWidgetItem *tool = Selected_Tool();
    if (!tool)
        return;
    std::string file = Common::Common_Tools_Catalog_Path();
    if (Catalog_Editing::Refuses_Change(file, window()))
        return;
    std::string name = Codec::From_Unicode(tool->text(0));
    Catalog_Editing::Edit_Done(
        Common::Xml_Delete_Item(Common::Common_Tools_Category(), name, file, Launcher_Handlers::Occurrence(tool)), name,
        file, window());
    Reload_Tools();
}
