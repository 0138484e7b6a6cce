#include "app/Main_Window.h"

#include "app/App_Pictures.h"
#include "app/Picture_Label.h"
#include "app/Tool_Table.h"
#include "common/Process_State.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Launcher_Handlers.h"
#include "platform/gui/Controls.h"
#include "platform/core/Files.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/core/Program.h"

#include <QDesktopServices>
#include <QFrame>
#include <QShortcut>
#include <QUrl>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const int hot_button_tops[] = {66, 102, 137, 171, 207};
const int hot_button_heights[] = {36, 35, 34, 36, 43};

QToolButton *Icon_Button(QWidget *parent, const char *name, QRect geometry, QIcon icon, const char *tip)
{
    auto *button = Controls::Make<QToolButton>(parent, name, geometry.x(), geometry.y(), geometry.width(),
                                               geometry.height());
    button->setIcon(icon);
    button->setIconSize(QSize(14, 14));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QTreeWidget *Tree(QWidget *parent, const char *name, QRect geometry, int icon_size)
{
    auto *tree = Controls::Make<QTreeWidget>(parent, name, geometry.x(), geometry.y(), geometry.width(),
                                             geometry.height());
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(icon_size, icon_size));
    tree->setFrameShape(QFrame::NoFrame);
    return tree;
}

QFrame *Frame(QWidget *parent, const char *name, QRect geometry, QColor fill)
{
    auto *frame = Controls::Make<QFrame>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    if (fill.isValid()) {
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, fill);
        frame->setPalette(palette);
    }
    return frame;
}

} // namespace

Main_Window::Main_Window(QWidget *parent)
    : Runtime_Window(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Main_Window"));
    setWindowTitle(QStringLiteral("ZANTO Version 1.0.0 - 新一代超级电脑&网络辅助工具"));
    setWindowIcon(App_Pictures::Program_Icon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(96, 96, 96));
    setPalette(palette);
    setGeometry(50, 50, 223, 560);
    setMinimumHeight(320);
    setMouseTracking(true);
    m_background = App_Pictures::Main_Background(size());
    Build_Controls();
    Build_Tray_And_Menu();
    时钟_闹铃备忘提醒.setObjectName(QStringLiteral("时钟_闹铃备忘提醒"));
    时钟_模拟滚动条控制.setObjectName(QStringLiteral("时钟_模拟滚动条控制"));
    connect(&时钟_闹铃备忘提醒, &QTimer::timeout, this, &Main_Window::On_Reminder_Tick);
    connect(&时钟_模拟滚动条控制, &QTimer::timeout, this, &Main_Window::On_Scroll_Timer_Tick);
    Controls::Set_Timer(时钟_闹铃备忘提醒, 1000);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &Main_Window::On_Help_Key);
    Shell::Install_Main_Window(this);
}

Main_Window::~Main_Window()
{
    Shell::Remove_Main_Window(this);
}

void Main_Window::Build_Controls()
{
    图形按钮_最小化 = Controls::Make<Picture_Button>(this, "图形按钮_最小化", 156, 0, 20, 23);
    图形按钮_最小化->Set_Pictures(Pictures::Title_Button(Pictures::Title_Minimise, false),
                                  Pictures::Title_Button(Pictures::Title_Minimise, true));
    图形按钮_关闭窗口 = Controls::Make<Picture_Button>(this, "图形按钮_关闭窗口", 176, 0, 18, 23);
    图形按钮_关闭窗口->Set_Pictures(Pictures::Title_Button(Pictures::Title_Close, false),
                                    Pictures::Title_Button(Pictures::Title_Close, true));
    connect(图形按钮_最小化, &QAbstractButton::clicked, this, &Main_Window::On_Minimize_Click);
    connect(图形按钮_关闭窗口, &QAbstractButton::clicked, this, &Main_Window::On_Close_Click);
    for (int i = 0; i < 5; ++i) {
        std::string name = "热点按钮_" + std::to_string(i + 1);
        auto *button = Controls::Make<Picture_Button>(this, name.c_str(), 0, hot_button_tops[i], 26, hot_button_heights[i]);
        button->setMouseTracking(true);
        connect(button, &QAbstractButton::clicked, this, [this, i] { On_Hot_Button_Click(i + 1); });
        Watch(button);
        m_hot_buttons[size_t(i)] = button;
    }
    m_quick_start_title = App_Pictures::Quick_Start_Title(QSize(183, 31));
    m_common_title = App_Pictures::Common_Title(QSize(183, 31));
    for (int page = 2; page <= 4; ++page)
        m_page_headers[size_t(page - 2)] = App_Pictures::Page_Header(page, QSize(161, 111));

    Build_Page_2();
    Build_Pages_3_And_4();
    标签_超级工具图 = Controls::Make<Picture_Label>(this, "标签_超级工具图", 33, 18, 161, 111);
    标签_超级工具图->setMouseTracking(true);
    Watch(标签_超级工具图);
    标签_标题显示 = Controls::Make<Picture_Label>(this, "标签_标题显示", 20, 35, 183, 31);
    标签_标题显示->setFont(QFont(QStringLiteral("宋体"), 10));
    标签_标题显示->setAlignment(Qt::AlignCenter);
    标签_标题显示->setStyleSheet(QStringLiteral("color: white;"));
    标签_标题显示->setAttribute(Qt::WA_TransparentForMouseEvents);
    Build_Page_1();
    for (QWidget *top : std::initializer_list<QWidget *>{按钮_常用工具设置, 树型框_常规启动})
        top->raise();

    标签_背景 = Controls::Make<QLabel>(this, "标签_背景", 0, 497, 223, 64);
    标签_背景->setPixmap(App_Pictures::Bottom_Strip(QSize(223, 64)));
    标签_背景->setMouseTracking(true);
    Watch(标签_背景);
    标签_说明显示 = Controls::Make<QLabel>(this, "标签_说明显示", 47, 526, 114, 16);
    标签_说明显示->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    标签_说明显示->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont hint_font = 标签_说明显示->font();
    hint_font.setPixelSize(11);
    标签_说明显示->setFont(hint_font);
    标签_窗口缩放控制 = Controls::Make<QLabel>(this, "标签_窗口缩放控制", 196, 531, 20, 18);
    透明标签2 = Controls::Make<QLabel>(this, "透明标签2", 0, 556, 223, 2);
    for (QLabel *edge : {标签_窗口缩放控制, 透明标签2}) {
        edge->setCursor(Qt::SizeVerCursor);
        edge->setMouseTracking(true);
        Watch(edge);
    }
}

void Main_Window::Build_Page_1()
{
    按钮_运行程序 = Icon_Button(this, "按钮_运行程序", QRect(30, 48, 40, 17), App_Pictures::Command(App_Pictures::Run_Icon),
                               "运行选定的程序");
    按钮_全部展开 = Icon_Button(this, "按钮_全部展开", QRect(70, 48, 40, 17),
                               App_Pictures::Command(App_Pictures::Expand_Icon), "全部展开");
    按钮_全部收拢 = Icon_Button(this, "按钮_全部收拢", QRect(110, 48, 42, 17),
                               App_Pictures::Command(App_Pictures::Collapse_Icon), "全部收拢");
    按钮_项目设置 = Icon_Button(this, "按钮_项目设置", QRect(152, 48, 40, 17),
                               App_Pictures::Command(App_Pictures::Settings_Icon), "项目设置");
    树型框_快速启动 = Tree(this, "树型框_快速启动", QRect(32, 71, 169, 442), 16);
    Catalog_Tree::Set_Up(树型框_快速启动, false);
    connect(按钮_项目设置, &QToolButton::clicked, this, &Main_Window::On_Quick_Start_Settings_Click);
    connect(按钮_全部展开, &QToolButton::clicked, this, [this] { Launcher_Handlers::On_Expand_All_Click(树型框_快速启动); });
    connect(按钮_全部收拢, &QToolButton::clicked, this, [this] { Launcher_Handlers::On_Collapse_All_Click(树型框_快速启动); });
    connect(按钮_运行程序, &QToolButton::clicked, this,
            [this] { Launcher_Handlers::On_Run_Program_Click(树型框_快速启动, State().Quick_Start_File_Path); });
    connect(树型框_快速启动, &QTreeWidget::itemSelectionChanged, this,
            [this] { Launcher_Handlers::On_Quick_Start_Item_Click(树型框_快速启动); });
    connect(树型框_快速启动, &QTreeWidget::itemActivated, this,
            [this] { Launcher_Handlers::On_Quick_Start_Run(树型框_快速启动, State().Quick_Start_File_Path); });
}

void Main_Window::Build_Page_2()
{
    外形框_超级工具显示区 = Frame(this, "外形框_超级工具显示区", QRect(27, 67, 174, 451), Pictures::Body());
    按钮_常用工具设置 = Icon_Button(this, "按钮_常用工具设置", QRect(28, 129, 173, 38),
                                   App_Pictures::Command(App_Pictures::Settings_Icon), "");
    按钮_常用工具设置->setText(QStringLiteral("   常用工具设置   "));
    按钮_常用工具设置->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    按钮_常用工具设置->setIconSize(QSize(16, 16));
    树型框_常规启动 = Tree(this, "树型框_常规启动", QRect(27, 167, 174, 356), 32);
    Catalog_Tree::Set_Up(树型框_常规启动, true);
    connect(按钮_常用工具设置, &QToolButton::clicked, this, &Main_Window::On_Common_Tools_Settings_Click);
    connect(树型框_常规启动, &QTreeWidget::itemActivated, this,
            [this] { Launcher_Handlers::On_Common_Tool_Run(树型框_常规启动); });
}

QFrame *Main_Window::Build_Tool_Page(int page, const char *frame_name, const char *viewport_name, QRect viewport_rect,
                                     const char *content_name, QRect content_rect)
{
    QFrame *frame = Frame(this, frame_name, QRect(27, 48, 174, 475), Pictures::Body());
    QFrame *viewport = Frame(frame, viewport_name, viewport_rect, {});
    QFrame *content = Frame(viewport, content_name, content_rect, {});
    for (const Tool_Entry &tool : Tool_Table()) {
        if (tool.page != page)
            continue;
        QString caption = QString::fromUtf8(tool.caption), glyph = QString::fromUtf8(tool.glyph);
        auto *button = Controls::Make<Picture_Button>(content, tool.button, -2, tool.top, tool.width, 91);
        button->Set_Pictures(App_Pictures::Tool_Button(caption, glyph, button->size(), false),
                             App_Pictures::Tool_Button(caption, glyph, button->size(), true));
        button->setToolTip(caption);
        connect(button, &QAbstractButton::clicked, this, [this, &tool] { On_Tool_Button_Click(tool); });
    }
    return frame;
}

void Main_Window::Build_Pages_3_And_4()
{
    外形框_超级网络工具 = Build_Tool_Page(3, "外形框_超级网络工具", "外形框_超级网络工具背景", QRect(7, 80, 148, 397),
                                         "外形框_超级网络工具背景2", QRect(1, 0, 151, 428));
    外形框_超级网络工具背景 = 外形框_超级网络工具->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景"));
    外形框_超级网络工具背景2 = 外形框_超级网络工具背景->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景2"));
    外形框_超级电脑工具 = Build_Tool_Page(4, "外形框_超级电脑工具", "外形框_超级网络工具背景3", QRect(9, 80, 140, 395),
                                         "外形框_超级网络工具背景1", QRect(-1, -392, 146, 832));
    外形框_超级网络工具背景3 = 外形框_超级电脑工具->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景3"));
    外形框_超级网络工具背景1 = 外形框_超级网络工具背景3->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景1"));
    m_bars[0] = {nullptr, nullptr, 外形框_超级网络工具, 外形框_超级网络工具背景, 外形框_超级网络工具背景2};
    m_bars[1] = {nullptr, nullptr, 外形框_超级电脑工具, 外形框_超级网络工具背景3, 外形框_超级网络工具背景1};
    Build_Scroll_Bar(1, 外形框_超级网络工具, "图形按钮_模拟滚动条1", "标签_背景_滚动条2");
    Build_Scroll_Bar(3, 外形框_超级电脑工具, "图形按钮_模拟滚动条2", "标签_背景_滚动条1");
}

void Main_Window::On_Help_Key()
{
    std::string help = Program::Directory() + "/help.chm";
    if (Files::Exists(help))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Files::Native_Path(help).string())));
}

void Main_Window::Watch(QWidget *control)
{
    control->installEventFilter(this);
}
