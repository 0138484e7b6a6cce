/*
 * Builds one of the two launcher pages from a Kind: fixed places in the main window, icon buttons
 * and a catalog tree, with the common-tools page adding a coloured frame. Button and tree signals
 * call Launcher_Handlers with this page's tree and, where a run needs it, the quick-start catalog
 * path read from the process state at the moment of the click. The page's height follows its
 * children: each height setter resizes one child, then Fit_To_Children sets the page to the lowest
 * child's bottom.
 */
#include "launcher/Launcher_Page.h"

#include "common/Process_State.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Launcher_Handlers.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QFrame>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

using Launcher_Pictures::Command_Icon;

// Places in the main window: the page's own place, then its controls within it.
const QRect quick_start_page(30, 48, 171, 465);
const QRect common_tools_page(27, 67, 174, 456);

// Buttons never take focus, so clicking one leaves keyboard focus where it was, such as on the
// tree.
QToolButton *Icon_Button(QWidget *parent, const char *name, QRect place, Command_Icon icon, const char *tip)
{
    auto *button = Controls::Make<QToolButton>(parent, name, place.x(), place.y(), place.width(), place.height());
    button->setIcon(Launcher_Pictures::Command(icon));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// icon_size sets the size of the row icons: 16 on the quick-start page and 32 on the common-tools
// page. common_tools goes on to Catalog_Tree::Set_Up.
QTreeWidget *Make_Tree(QWidget *parent, const char *name, QRect place, int icon_size, bool common_tools)
{
    auto *tree = Controls::Make<QTreeWidget>(parent, name, place.x(), place.y(), place.width(), place.height());
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(icon_size, icon_size));
    tree->setFrameShape(QFrame::NoFrame);
    Catalog_Tree::Set_Up(tree, common_tools);
    return tree;
}

} // namespace

Launcher_Page::Launcher_Page(Kind kind, QWidget *window)
    : QWidget(window)
{
    if (kind == Quick_Start)
        Build_Quick_Start();
    else
        Build_Common_Tools();
}

void Launcher_Page::Build_Quick_Start()
{
    setGeometry(quick_start_page);
    auto *run = Icon_Button(this, "按钮_运行程序", {0, 0, 40, 17}, Launcher_Pictures::Run_Icon, "运行选定的程序");
    auto *expand = Icon_Button(this, "按钮_全部展开", {40, 0, 40, 17}, Launcher_Pictures::Expand_Icon, "全部展开");
    auto *collapse = Icon_Button(this, "按钮_全部收拢", {80, 0, 42, 17}, Launcher_Pictures::Collapse_Icon, "全部收拢");
    auto *settings = Icon_Button(this, "按钮_项目设置", {122, 0, 40, 17}, Launcher_Pictures::Settings_Icon, "项目设置");
    m_tree = Make_Tree(this, "树型框_快速启动", {2, 23, 169, 442}, 16, false);
    connect(settings, &QToolButton::clicked, this, &Launcher_Page::Settings_Clicked);
    connect(expand, &QToolButton::clicked, this, [this] { Launcher_Handlers::On_Expand_All_Click(m_tree); });
    connect(collapse, &QToolButton::clicked, this, [this] { Launcher_Handlers::On_Collapse_All_Click(m_tree); });
    connect(run, &QToolButton::clicked, this,
            [this] { Launcher_Handlers::On_Run_Program_Click(m_tree, State().Quick_Start_File_Path.Get()); });
    // When the selection changes, a selected category is opened or shut; activating an item runs
    // it.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            [this] { Launcher_Handlers::On_Quick_Start_Item_Click(m_tree); });
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this] { Launcher_Handlers::On_Quick_Start_Run(m_tree, State().Quick_Start_File_Path.Get()); });
}

void Launcher_Page::Build_Common_Tools()
{
    setGeometry(common_tools_page);
    // The frame spans the page from its top and lies under the settings button and the tree, which
    // are made after it and so stack above it.
    m_frame = Controls::Make<QFrame>(this, "外形框_超级工具显示区", 0, 0, 174, 451);
    m_frame->setAutoFillBackground(true);
    QPalette palette = m_frame->palette();
    palette.setColor(QPalette::Window, Pictures::Body());
    m_frame->setPalette(palette);
    auto *settings = Icon_Button(this, "按钮_常用工具设置", {1, 62, 173, 38}, Launcher_Pictures::Settings_Icon, "");
    settings->setText(QStringLiteral("   常用工具设置   "));
    settings->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    settings->setIconSize(QSize(16, 16));
    m_tree = Make_Tree(this, "树型框_常规启动", {0, 100, 174, 356}, 32, true);
    connect(settings, &QToolButton::clicked, this, &Launcher_Page::Settings_Clicked);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this] { Launcher_Handlers::On_Common_Tool_Run(m_tree); });
}

void Launcher_Page::Set_Tree_Height(int height)
{
    m_tree->resize(m_tree->width(), height);
    Fit_To_Children();
}

void Launcher_Page::Set_Frame_Height(int height)
{
    // The quick-start page has no frame, so there only the page is refitted.
    if (m_frame)
        m_frame->resize(m_frame->width(), height);
    Fit_To_Children();
}

void Launcher_Page::Fit_To_Children()
{
    // QRect::bottom() is top + height - 1, hence the + 1. The quick-start tree at y 23 with height
    // 442 has bottom 464 and gives a page height of 465; the common-tools tree at y 100 with
    // height 356 gives 456. Both match the pages' starting places.
    int bottom = m_tree->geometry().bottom();
    if (m_frame)
        bottom = std::max(bottom, m_frame->geometry().bottom());
    resize(width(), bottom + 1);
}
