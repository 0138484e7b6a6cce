// Main window: its controls, the page switch, the hover hints and drag anywhere.
#include "app/Main_Window.h"

#include "app/About_Window.h"
#include "app/App_Pictures.h"
#include "app/Picture_Label.h"
#include "app/Picture_Scroll_Bar.h"
#include "app/Resize_Grip.h"
#include "app/Tool_Table.h"
#include "common/Common.h"
#include "launcher/Launcher_Page.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/Windows.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

namespace {

const int hot_button_tops[] = {66, 102, 137, 171, 207};
const int hot_button_heights[] = {36, 35, 34, 36, 43};
const char *const hot_button_hints[] = {
    "快速启动工具 :::", "超级网络工具 :::", "超级电脑工具 :::", "常用工具 :::", "关于ZANTO :::"};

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
    connect(&时钟_闹铃备忘提醒, &QTimer::timeout, this, &Main_Window::On_Reminder_Tick);
    Controls::Set_Timer(时钟_闹铃备忘提醒, 1000);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &Main_Window::On_Help_Key);
    Windows::Set_Placement([this](Runtime_Window *window) { Keep_Clear(window); });
}

Main_Window::~Main_Window() { Windows::Set_Placement({}); }

/** A window that would open under the visible, always-on-top main window opens beside it. */
void Main_Window::Keep_Clear(Runtime_Window *window) const
{
    if (window == this || !isVisible() || window->Is_Always_On_Top())
        return;
    const QRect docked = frameGeometry();
    if (!docked.intersects(window->frameGeometry()))
        return;
    const QScreen *screen = this->screen();
    const bool docked_left = !screen || docked.center().x() < screen->geometry().center().x();
    window->move(docked_left ? docked.right() + 1 : docked.left() - window->frameGeometry().width(), window->y());
}

void Main_Window::Build_Controls()
{
    m_quick_start_title = App_Pictures::Quick_Start_Title(QSize(183, 31));
    m_common_title = App_Pictures::Common_Title(QSize(183, 31));
    for (int page = 2; page <= 4; ++page)
        m_page_headers[size_t(page - 2)] = App_Pictures::Page_Header(page, QSize(161, 111));

    // Created bottom to top: later controls lie over earlier ones.
    m_common_tools_page = new Launcher_Page(Launcher_Page::Common_Tools, this);
    connect(m_common_tools_page, &Launcher_Page::Settings_Clicked, this, &Main_Window::On_Common_Tools_Settings_Click);
    外形框_超级网络工具 = Build_Tool_Page(3, "外形框_超级网络工具", "外形框_超级网络工具背景", QRect(7, 80, 148, 397),
                                          "外形框_超级网络工具背景2", QRect(1, 0, 151, 428));
    外形框_超级电脑工具 = Build_Tool_Page(4, "外形框_超级电脑工具", "外形框_超级网络工具背景3", QRect(9, 80, 140, 395),
                                          "外形框_超级网络工具背景1", QRect(-1, -392, 146, 832));
    外形框_超级网络工具背景 = 外形框_超级网络工具->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景"));
    外形框_超级网络工具背景3 = 外形框_超级电脑工具->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景3"));
    m_network_bar = new Picture_Scroll_Bar(
        {外形框_超级网络工具, 外形框_超级网络工具背景,
         外形框_超级网络工具背景->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景2")), "标签_背景_滚动条2",
         "图形按钮_模拟滚动条1"});
    m_computer_bar = new Picture_Scroll_Bar(
        {外形框_超级电脑工具, 外形框_超级网络工具背景3,
         外形框_超级网络工具背景3->findChild<QFrame *>(QStringLiteral("外形框_超级网络工具背景1")), "标签_背景_滚动条1",
         "图形按钮_模拟滚动条2"});
    for (Picture_Scroll_Bar *bar : {m_network_bar, m_computer_bar})
        connect(bar, &Picture_Scroll_Bar::Thumb_Hovered, this, &Main_Window::On_Drag_Stop_Mouse_Move);
    connect(m_network_bar, &Picture_Scroll_Bar::Track_Hovered, this, &Main_Window::On_Drag_Stop_Mouse_Move);
    标签_超级工具图 = Controls::Make<Picture_Label>(this, "标签_超级工具图", 33, 18, 161, 111);
    Controls::On_Mouse_Move(标签_超级工具图, [this] { On_Surface_Mouse_Move(); });
    Build_Title_And_Hot_Buttons();
    m_quick_start_page = new Launcher_Page(Launcher_Page::Quick_Start, this);
    connect(m_quick_start_page, &Launcher_Page::Settings_Clicked, this, &Main_Window::On_Quick_Start_Settings_Click);
    Build_Bottom();
}

void Main_Window::Build_Title_And_Hot_Buttons()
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
        auto *button =
            Controls::Make<Picture_Button>(this, name.c_str(), 0, hot_button_tops[i], 26, hot_button_heights[i]);
        connect(button, &QAbstractButton::clicked, this, [this, i] { On_Hot_Button_Click(i + 1); });
        Controls::On_Mouse_Move(button, [this, i] { On_Hot_Button_Hover(i + 1); });
        m_hot_buttons[size_t(i)] = button;
    }
    标签_标题显示 = Controls::Make<Picture_Label>(this, "标签_标题显示", 20, 35, 183, 31);
    标签_标题显示->setFont(QFont(QStringLiteral("宋体"), 10));
    标签_标题显示->setAlignment(Qt::AlignCenter);
    标签_标题显示->setStyleSheet(QStringLiteral("color: white;"));
    标签_标题显示->setAttribute(Qt::WA_TransparentForMouseEvents);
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

void Main_Window::Build_Bottom()
{
    标签_背景 = Controls::Make<QLabel>(this, "标签_背景", 0, 497, 223, 64);
    标签_背景->setPixmap(App_Pictures::Bottom_Strip(QSize(223, 64)));
    Controls::On_Mouse_Move(标签_背景, [this] { On_Surface_Mouse_Move(); });
    标签_说明显示 = Controls::Make<QLabel>(this, "标签_说明显示", 47, 526, 114, 16);
    标签_说明显示->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    标签_说明显示->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont hint_font = 标签_说明显示->font();
    hint_font.setPixelSize(11);
    标签_说明显示->setFont(hint_font);
    标签_窗口缩放控制 = Controls::Make<Resize_Grip>(this, "标签_窗口缩放控制", 196, 531, 20, 18);
    透明标签2 = Controls::Make<Resize_Grip>(this, "透明标签2", 0, 556, 223, 2);
    for (Resize_Grip *grip : {标签_窗口缩放控制, 透明标签2})
        connect(grip, &Resize_Grip::Hovered, this, &Main_Window::On_Drag_Stop_Mouse_Move);
}

void Main_Window::Switch_Page(int page, Picture_Button *clicked)
{
    for (int i = 0; i < 5; ++i)
        m_hot_buttons[size_t(i)]->Set_Pictures(
            App_Pictures::Hot_Button(i + 1, m_hot_buttons[size_t(i)]->size(), false));
    for (int i = 0; i < 5; ++i)
        if (m_hot_buttons[size_t(i)] == clicked)
            clicked->Set_Pictures(App_Pictures::Hot_Button(i + 1, clicked->size(), true));

    m_quick_start_page->hide();
    m_common_tools_page->hide();
    标签_超级工具图->hide();
    for (QFrame *frame : {m_common_tools_page->Frame(), 外形框_超级网络工具, 外形框_超级电脑工具}) {
        frame->hide();
        frame->setEnabled(false);
    }
    标签_标题显示->clear();

    switch (page) {
    case 1:
        m_quick_start_page->show();
        标签_标题显示->Set_Background(m_quick_start_title);
        break;
    case 2:
        m_common_tools_page->Frame()->setEnabled(true);
        m_common_tools_page->Frame()->show();
        m_common_tools_page->show();
        标签_超级工具图->show();
        Controls::Set_Caption(标签_标题显示, G("常 用 工 具"));
        标签_标题显示->Set_Background(m_common_title);
        标签_超级工具图->Set_Background(m_page_headers[0]);
        break;
    case 3:
    case 4: {
        Scroll_Bar(page)->Reset();
        标签_超级工具图->show();
        QFrame *frame = page == 3 ? 外形框_超级网络工具 : 外形框_超级电脑工具;
        frame->setEnabled(true);
        frame->show();
        标签_标题显示->Set_Background(m_common_title);
        标签_超级工具图->Set_Background(m_page_headers[size_t(page - 2)]);
        break;
    }
    default:
        break;
    }
}

void Main_Window::On_Hot_Button_Click(int number)
{
    static const int pages[] = {1, 3, 4, 2};
    if (number == 5) {
        Windows::Load<About_Window>(this, true);
        return;
    }
    Switch_Page(pages[number - 1], Hot_Button(number));
}

void Main_Window::On_Hot_Button_Hover(int number)
{
    Controls::Set_Status_Text(G(hot_button_hints[number - 1]), 标签_说明显示);
}

void Main_Window::Set_Drag(bool on)
{
    if (m_drag_anywhere_on != on) {
        m_drag_anywhere_on = on;
        Set_Drag_Anywhere(on);
    }
}

void Main_Window::On_Surface_Mouse_Move() { Set_Drag(true); }

void Main_Window::On_Drag_Stop_Mouse_Move() { Set_Drag(false); }

void Main_Window::mouseMoveEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) == nullptr && !(event->buttons() & Qt::LeftButton))
        On_Surface_Mouse_Move();
    Runtime_Window::mouseMoveEvent(event);
}

void Main_Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
}

void Main_Window::On_Help_Key() { Desktop::Open_File(Program::Directory() + "/help.chm"); }
