// The editor's controls, as its window definition places them.
#include "launcher/Quick_Start_Window.h"

#include "launcher/Catalog_Tree.h"
#include "launcher/Icon_Board.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using Controls::Make;

namespace {

// Creates a control through Controls::Make at the given place and size, then sets its text.
// Captions here are UTF-8 literals, hence fromUtf8. T must have setText, as QPushButton and QLabel
// do.
template <class T>
T *Captioned(QWidget *parent, const char *name, int x, int y, int width, int height, const char *caption)
{
    T *control = Make<T>(parent, name, x, y, width, height);
    control->setText(QString::fromUtf8(caption));
    return control;
}

} // namespace

// The quick-start part is built before the common-tools panel because Qt paints later siblings
// above earlier ones. The panel (24,78, 638×323) spans both group boxes (27..662 by 82..401), so
// when shown it covers them entirely.
void Quick_Start_Window::Build_Controls()
{
    Build_Quick_Start_Part();
    Build_Common_Tools_Panel();
    Place_Title_Buttons(QRect(589, 3, 21, 21), QRect(616, 3, 21, 21));
}

// The left group holds the category tree with refresh and delete buttons under it, then a name box
// with rename and add buttons. The right group holds the item list, refresh and delete, name and
// path boxes, a browse button with a small icon board beside it, then modify and add. Positions
// are relative to the group box that parents each control.
void Quick_Start_Window::Build_Quick_Start_Part()
{
    分组框1 = Make<QGroupBox>(this, "分组框1", 27, 82, 200, 319);
    分组框1->setTitle(QStringLiteral("程序分类"));
    树型框_表显示 = Make<QTreeWidget>(分组框1, "树型框_表显示", 6, 15, 187, 251);
    // Both trees go through Catalog_Tree::Set_Up; the two calls differ only in the flag passed
    // (false here, true for the common-tools tree).
    Catalog_Tree::Set_Up(树型框_表显示, false);
    按钮3 = Captioned<QPushButton>(分组框1, "按钮3", 6, 269, 95, 20, "刷  新");
    按钮4 = Captioned<QPushButton>(分组框1, "按钮4", 102, 269, 91, 20, "删  除");
    编辑框1 = Make<QLineEdit>(分组框1, "编辑框1", 6, 292, 115, 20);
    按钮1 = Captioned<QPushButton>(分组框1, "按钮1", 122, 292, 36, 20, "修改");
    按钮2 = Captioned<QPushButton>(分组框1, "按钮2", 159, 292, 34, 20, "添加");

    分组框2 = Make<QGroupBox>(this, "分组框2", 233, 82, 429, 319);
    分组框2->setTitle(QStringLiteral("分类文件管理"));
    列表框1 = Make<QListWidget>(分组框2, "列表框1", 12, 19, 406, 195);
    按钮9 = Captioned<QPushButton>(分组框2, "按钮9", 12, 217, 141, 20, "刷  新");
    按钮10 = Captioned<QPushButton>(分组框2, "按钮10", 278, 217, 141, 20, "删  除");
    标签1 = Captioned<QLabel>(分组框2, "标签1", 11, 243, 40, 16, "名称:");
    编辑框2 = Make<QLineEdit>(分组框2, "编辑框2", 49, 245, 369, 16);
    标签2 = Captioned<QLabel>(分组框2, "标签2", 11, 268, 40, 16, "路径:");
    编辑框3 = Make<QLineEdit>(分组框2, "编辑框3", 49, 268, 318, 16);
    按钮8 = Captioned<QPushButton>(分组框2, "按钮8", 369, 267, 30, 17, "...");
    画板1 = Make<Icon_Board>(分组框2, "画板1", 400, 267, 18, 18);
    按钮7 = Captioned<QPushButton>(分组框2, "按钮7", 124, 293, 97, 20, "修  改");
    按钮6 = Captioned<QPushButton>(分组框2, "按钮6", 251, 293, 97, 20, "添  加");
}

void Quick_Start_Window::Build_Common_Tools_Panel()
{
    // The panel starts hidden, so a new window shows the quick-start part.
    外形框_常用工具管理 = Make<QFrame>(this, "外形框_常用工具管理", 24, 78, 638, 323);
    // The frame is opaque and filled with the body colour, so the controls it lies over do not
    // show through.
    外形框_常用工具管理->setAutoFillBackground(true);
    QPalette body = 外形框_常用工具管理->palette();
    body.setColor(QPalette::Window, Pictures::Body());
    外形框_常用工具管理->setPalette(body);
    外形框_常用工具管理->hide();
    QWidget *panel = 外形框_常用工具管理;
    标签_常用工具_标题 = Captioned<QLabel>(panel, "标签_常用工具_标题", 39, 4, 585, 26, "常用工具管理");
    树型框_常规启动 = Make<QTreeWidget>(panel, "树型框_常规启动", 15, 32, 297, 283);
    Catalog_Tree::Set_Up(树型框_常规启动, true);
    标签6 = Captioned<QLabel>(panel, "标签6", 335, 105, 39, 24, "图标:");
    画板_图标显示 = Make<Icon_Board>(panel, "画板_图标显示", 373, 99, 34, 34);
    标签3 = Captioned<QLabel>(panel, "标签3", 335, 140, 39, 24, "标题:");
    编辑框_常用工具_标题 = Make<QLineEdit>(panel, "编辑框_常用工具_标题", 373, 142, 216, 19);
    标签4 = Captioned<QLabel>(panel, "标签4", 335, 171, 39, 24, "路径:");
    编辑框_常用工具_路径 = Make<QLineEdit>(panel, "编辑框_常用工具_路径", 373, 173, 217, 19);
    按钮_打开路径 = Captioned<QPushButton>(panel, "按钮_打开路径", 593, 173, 32, 19, "...");
    按钮_常用工具_添加 = Captioned<QPushButton>(panel, "按钮_常用工具_添加", 335, 208, 96, 19, "添加");
    按钮_常用工具_修改 = Captioned<QPushButton>(panel, "按钮_常用工具_修改", 432, 208, 96, 19, "修改");
    按钮_常用工具_删除 = Captioned<QPushButton>(panel, "按钮_常用工具_删除", 529, 208, 96, 19, "删除");
    // Word wrap lets the long note fill the 288×55 label over several lines.
    标签7 = Captioned<QLabel>(panel, "标签7", 334, 263, 288, 55,
                              "    注意：您可以直接单击“...”按钮来选择要添加的文件，程序将自动把程序的名称分离并显示到标题编辑框！");
    标签7->setWordWrap(true);
}

// Both parts are wired here at once; which part is visible does not change which handlers are
// connected. Trees and the list react to selection changes, buttons to clicks.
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
    connect(树型框_常规启动, &QTreeWidget::itemSelectionChanged, this, &W::On_Tool_Tree_Select);
    connect(按钮_打开路径, &QPushButton::clicked, this, &W::On_Tool_Browse_Click);
    connect(按钮_常用工具_添加, &QPushButton::clicked, this, &W::On_Add_Tool_Click);
    connect(按钮_常用工具_修改, &QPushButton::clicked, this, &W::On_Modify_Tool_Click);
    connect(按钮_常用工具_删除, &QPushButton::clicked, this, &W::On_Delete_Tool_Click);
}
