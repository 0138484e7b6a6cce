// The start window: its controls, the page switch, the hover hints and drag anywhere; docking,
// snapping, hiding when minimised and the layout that follows its height; the tray icon, the
// main menu, start with the computer, and the opening of every tool.
#include "app/Main_Window.h"

#include "app/About_Window.h"
#include "app/App_Pictures.h"
#include "app/Main_Menu.h"
#include "app/Mini_Window.h"
#include "app/Picture_Label.h"
#include "app/Picture_Scroll_Bar.h"
#include "app/Program_Life.h"
#include "app/Resize_Grip.h"
#include "app/Tool_Page.h"
#include "app/Tool_Table.h"
#include "app/Tools.h"
#include "common/Catalog.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Launcher_Handlers.h"
#include "launcher/Launcher_Page.h"
#include "platform/autostart/Autostart.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Help_File.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/Windows.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTreeWidget>

namespace {

// Each top plus its height gives the next top (66 + 36 = 102, 102 + 35 = 137, and so on), so the
// five hot buttons form an unbroken column from y 66 to 250.
const int hot_button_tops[] = {66, 102, 137, 171, 207};
const int hot_button_heights[] = {36, 35, 34, 36, 43};
const char *const hot_button_hints[] = {
    "快速启动工具 :::", "超级网络工具 :::", "超级电脑工具 :::", "常用工具 :::", "关于ZANTO :::"};
// The window is never laid out below 320 pixels high. The control places given in Build_Controls
// belong to the 560-pixel design height, which Record_Layout_Offsets measures from.
const int minimum_height = 320;
const int design_height = 560;

// ellipse is a diameter, as the halving shows. The rounded path is turned into a polygon because a
// QRegion is built from polygons, not curves.
QRegion Rounded_Region(int width, int height, int ellipse)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), ellipse / 2.0, ellipse / 2.0);
    return QRegion(outline.toFillPolygon().toPolygon());
}

void Set_Height(QWidget *control, int height) { control->resize(control->width(), height); }

void Set_Top(QWidget *control, int top) { control->move(control->x(), top); }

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
    // The window starts at the design size 223 x 560, and the background is drawn for that size
    // before any control exists. On_Window_Created later stretches the height to the screen.
    setGeometry(50, 50, 223, 560);
    setMinimumHeight(minimum_height);
    setMouseTracking(true);
    m_background = App_Pictures::Main_Background(size());
    Build_Controls();
    Build_Tray_And_Menu();
    时钟_闹铃备忘提醒.setObjectName(QStringLiteral("时钟_闹铃备忘提醒"));
    connect(&时钟_闹铃备忘提醒, &QTimer::timeout, this, &Main_Window::On_Reminder_Tick);
    // The reminder timer fires every 1000 ms into On_Reminder_Tick, and Set_Reminder_Timer can
    // change the interval later.
    Controls::Set_Timer(时钟_闹铃备忘提醒, 1000);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &Main_Window::On_Help_Key);
    // Keep_Clear becomes the placement hook for other runtime windows. The destructor clears it,
    // so no hook is left pointing at a destroyed main window.
    Windows::Set_Placement([this](Runtime_Window *window) { Keep_Clear(window); });
}

Main_Window::~Main_Window() { Windows::Set_Placement({}); }

// ---- Controls ----

void Main_Window::Build_Controls()
{
    // The title and header pictures are drawn once and stored, so Switch_Page only swaps stored
    // pictures. Headers for pages 2..4 sit at index page - 2.
    m_quick_start_title = App_Pictures::Quick_Start_Title(QSize(183, 31));
    m_common_title = App_Pictures::Common_Title(QSize(183, 31));
    for (int page = 2; page <= 4; ++page)
        m_page_headers[size_t(page - 2)] = App_Pictures::Page_Header(page, QSize(161, 111));

    // Created bottom to top: later controls lie over earlier ones.
    m_common_tools_page = new Launcher_Page(Launcher_Page::Common_Tools, this);
    connect(m_common_tools_page, &Launcher_Page::Settings_Clicked, this, &Main_Window::On_Common_Tools_Settings_Click);
    外形框_超级网络工具 = new Tool_Page(3,
                                        {"外形框_超级网络工具", "外形框_超级网络工具背景", "外形框_超级网络工具背景2",
                                         "标签_背景_滚动条2", "图形按钮_模拟滚动条1"},
                                        QRect(7, 80, 148, 397), QRect(1, 0, 151, 428), this);
    外形框_超级电脑工具 = new Tool_Page(4,
                                        {"外形框_超级电脑工具", "外形框_超级网络工具背景3", "外形框_超级网络工具背景1",
                                         "标签_背景_滚动条1", "图形按钮_模拟滚动条2"},
                                        QRect(9, 80, 140, 395), QRect(-1, -392, 146, 832), this);
    // Hovering either page's scroll thumb, and the track of 外形框_超级网络工具 only, turns drag-anywhere
    // off.
    for (Tool_Page *page : {外形框_超级网络工具, 外形框_超级电脑工具}) {
        connect(page, &Tool_Page::Tool_Clicked, this, &Main_Window::On_Tool_Button_Click);
        connect(page->Scroll_Bar(), &Picture_Scroll_Bar::Thumb_Hovered, this, &Main_Window::On_Drag_Stop_Mouse_Move);
    }
    connect(外形框_超级网络工具->Scroll_Bar(), &Picture_Scroll_Bar::Track_Hovered, this,
            &Main_Window::On_Drag_Stop_Mouse_Move);
    标签_超级工具图 = Controls::Make<Picture_Label>(this, "标签_超级工具图", 33, 18, 161, 111);
    // The header picture counts as bare surface: moving over it turns drag-anywhere on.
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
    // The lambdas pass the 1-based number, which On_Hot_Button_Click maps to a page and
    // On_Hot_Button_Hover to a hint.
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
    // The title label ignores the mouse, so moves and clicks over it reach what lies beneath.
    标签_标题显示->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Main_Window::Build_Bottom()
{
    // The strip is placed at y 497 with height 64, reaching 561, one pixel past the design height.
    // Apply_Layout keeps that one-pixel overhang at every height.
    标签_背景 = Controls::Make<QLabel>(this, "标签_背景", 0, 497, 223, 64);
    标签_背景->setPixmap(App_Pictures::Bottom_Strip(QSize(223, 64)));
    Controls::On_Mouse_Move(标签_背景, [this] { On_Surface_Mouse_Move(); });
    标签_说明显示 = Controls::Make<QLabel>(this, "标签_说明显示", 47, 526, 114, 16);
    标签_说明显示->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    标签_说明显示->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont hint_font = 标签_说明显示->font();
    hint_font.setPixelSize(11);
    标签_说明显示->setFont(hint_font);
    // There are two resize grips: the corner label, and a 2-pixel strip across the bottom at y
    // 556. Hovering either turns drag-anywhere off.
    标签_窗口缩放控制 = Controls::Make<Resize_Grip>(this, "标签_窗口缩放控制", 196, 531, 20, 18);
    透明标签2 = Controls::Make<Resize_Grip>(this, "透明标签2", 0, 556, 223, 2);
    for (Resize_Grip *grip : {标签_窗口缩放控制, 透明标签2})
        connect(grip, &Resize_Grip::Hovered, this, &Main_Window::On_Drag_Stop_Mouse_Move);
}

void Main_Window::Build_Tray_And_Menu()
{
    m_tray = new QSystemTrayIcon(this);
    // Only a single click (Trigger) and a context request are acted on. Other reasons, such as a
    // double click, are ignored.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            On_Tray_Event(Program_Life::Tray_Left_Click);
        else if (reason == QSystemTrayIcon::Context)
            On_Tray_Event(Program_Life::Tray_Right_Click);
    });
    m_menu = Build_Main_Menu(
        this, [this](const Menu_Entry &entry) { On_Menu_Item(entry); }, &m_autostart_item);
    connect(m_menu, &QMenu::aboutToHide, this, &Main_Window::On_Tray_Menu_Closed);
    // The remover holds a QPointer, so if the tray icon is already gone when Program_Life calls
    // it, the call does nothing.
    Program_Life::Set_Tray_Remover([tray = QPointer<QSystemTrayIcon>(m_tray)] {
        if (tray)
            tray->hide();
    });
}

// ---- Start-up and the end ----

void Main_Window::On_Window_Created()
{
    Process_State &state = State();
    Refresh_Tray_Icon();
    // The path is stored in shared state before the trees are filled, because Fill_Launcher_Trees
    // reads it from there.
    state.Quick_Start_File_Path.Set(Common::Quick_Start_Catalog_Path());
    Fill_Launcher_Trees();
    // The item's default is "1", so a missing item opens the mini window; any other stored value
    // keeps it closed.
    if (Common::Read_Config_Item(Common::Mini_Window_Section, G("显示窗口"), "1") == "1")
        Windows::Load<Mini_Window>();
    state.Mini_Window_Raise_Allowed = 1;
    QTreeWidget *common_tools = m_common_tools_page->Tree();
    // The trees may finish filling after this call, so expanding waits for When_Filled. The common
    // tools tree then opens its first top-level item, and the quick start tree expands everything.
    Catalog_Tree::When_Filled(common_tools, this, [common_tools] {
        if (QTreeWidgetItem *root = common_tools->topLevelItem(0))
            root->setExpanded(true);
    });
    QTreeWidget *quick_start = m_quick_start_page->Tree();
    Catalog_Tree::When_Filled(quick_start, this,
                              [quick_start] { Launcher_Handlers::On_Expand_All_Click(quick_start); });
    // Page 3 is shown with hot button 2 selected, matching On_Hot_Button_Click, where button 2
    // opens page 3.
    Switch_Page(3, Hot_Button(2));
    // This must run while the controls still hold their design places and before the setGeometry
    // below. Until it runs, Apply_Layout moves only the bottom strip and the bottom grip.
    Record_Layout_Offsets();
    // Autostart counts as on only when the stored entry equals this program's directory, a
    // backslash and the file name. An entry for any other path reads as off.
    bool autostart = Autostart::Read() == Program::Directory() + "\\" + Program::File_Name();
    m_autostart_mark = autostart;
    m_autostart_item->setChecked(autostart);
    Program::Process_Events();
    QScreen *screen = this->screen();
    // Without a screen the height falls back to 768. The window then goes to the top-left corner
    // at the screen height less 28.
    int screen_height = screen ? screen->geometry().height() : 768;
    setGeometry(0, 0, width(), screen_height - 28);
    Set_Always_On_Top(true);
    // Minimising and then restoring runs the edge snap in On_Window_Moved, then shows, raises and
    // activates the window.
    Set_Minimised(true);
    Set_Minimised(false);
}

void Main_Window::On_Close_Click()
{
    // The program exits only when the quit is confirmed; otherwise the window stays open.
    if (Program_Life::Confirm_Quit())
        Program_Life::Exit_Program(0);
}

// Destroying the main window ends the program with code 0.
void Main_Window::On_Window_Destroy() { Program_Life::Exit_Program(0); }

// ---- Pages and hints ----

void Main_Window::Switch_Page(int page, Picture_Button *clicked)
{
    // Every hot button is first given its normal picture, then only the clicked one is redrawn as
    // selected. A clicked button that is not among the five leaves all five normal.
    for (int i = 0; i < 5; ++i)
        m_hot_buttons[size_t(i)]->Set_Pictures(
            App_Pictures::Hot_Button(i + 1, m_hot_buttons[size_t(i)]->size(), false));
    for (int i = 0; i < 5; ++i)
        if (m_hot_buttons[size_t(i)] == clicked)
            clicked->Set_Pictures(App_Pictures::Hot_Button(i + 1, clicked->size(), true));

    // Every page and frame is hidden, and each frame disabled, before the chosen page is shown.
    // Only that page is visible afterwards, and a page outside 1..4 leaves them all hidden.
    m_quick_start_page->hide();
    m_common_tools_page->hide();
    标签_超级工具图->hide();
    for (QFrame *frame : {m_common_tools_page->Frame(), static_cast<QFrame *>(外形框_超级网络工具),
                          static_cast<QFrame *>(外形框_超级电脑工具)}) {
        frame->hide();
        frame->setEnabled(false);
    }
    // The text is cleared because only page 2 writes a caption; the other pages rely on the title
    // picture alone.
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
        Tool_Page *tools = page == 3 ? 外形框_超级网络工具 : 外形框_超级电脑工具;
        tools->Scroll_Bar()->Reset();
        标签_超级工具图->show();
        tools->setEnabled(true);
        tools->show();
        标签_标题显示->Set_Background(m_common_title);
        // Page 3 uses header index 1 and page 4 index 2.
        标签_超级工具图->Set_Background(m_page_headers[size_t(page - 2)]);
        break;
    }
    default:
        break;
    }
}

Picture_Scroll_Bar *Main_Window::Scroll_Bar(int page) const
{
    // Any page other than 3 gives the scroll bar of 外形框_超级电脑工具.
    return (page == 3 ? 外形框_超级网络工具 : 外形框_超级电脑工具)->Scroll_Bar();
}

void Main_Window::On_Hot_Button_Click(int number)
{
    // Buttons 1..4 map to pages 1, 3, 4 and 2: button 2 opens page 3 and button 4 opens page 2.
    // Button 5 opens the about box instead of a page.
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

void Main_Window::On_Help_Key()
{
    Help_File::Open(Program::Directory() + "/help.chm",
                    G("无法打开帮助：本机没有能显示 CHM 帮助文件的程序。请安装 CHM 阅读器（例如 xchm）后再按 F1。"),
                    this);
}

// ---- Drag anywhere ----

void Main_Window::Set_Drag(bool on)
{
    // Set_Drag_Anywhere is called only when the state changes, even though mouse moves report the
    // same state over and over.
    if (m_drag_anywhere_on != on) {
        m_drag_anywhere_on = on;
        Set_Drag_Anywhere(on);
    }
}

void Main_Window::On_Surface_Mouse_Move() { Set_Drag(true); }

void Main_Window::On_Drag_Stop_Mouse_Move() { Set_Drag(false); }

void Main_Window::mouseMoveEvent(QMouseEvent *event)
{
    // Only bare background counts here, since moves over children go through their own hooks. A
    // move with the left button held leaves the state alone, so an ongoing press is not switched
    // midway.
    if (childAt(event->position().toPoint()) == nullptr && !(event->buttons() & Qt::LeftButton))
        On_Surface_Mouse_Move();
    Runtime_Window::mouseMoveEvent(event);
}

void Main_Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is drawn at its own size from 0, 0, and On_Window_Resized redraws it when the
    // height changes.
    painter.drawImage(0, 0, m_background);
}

// ---- Docking, minimising and the height ----

void Main_Window::On_Window_Moved()
{
    // Every move ends with a snap to a nearby screen edge. While minimised, the window is hidden
    // again after the move.
    Snap_To_Screen_Edge(this, 7, 15);
    if (Is_Minimised())
        hide();
}

void Main_Window::Snap_To_Screen_Edge(QWidget *window, int inner, int outer)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    // With inner 7 and outer 15, low is 8, so distances of 9 to 14 pixels snap, while a window 0
    // to 8 pixels away stays put. Left is tested first, then top, then right, and at most one edge
    // snaps per call.
    const int low = outer - inner;
    const int left = window->x(), top = window->y();
    const int right_gap = screen->geometry().width() - (left + window->width());
    if (low < left && left < outer)
        window->move(0, top);
    else if (low < top && top < outer)
        window->move(left, 0);
    else if (low < right_gap && right_gap < outer)
        window->move(screen->geometry().width() - window->width(), top);
}

/** A window that would open under the visible, always-on-top main window opens beside it. */
void Main_Window::Keep_Clear(Runtime_Window *window) const
{
    // The hook skips the main window itself, every window while the main window is hidden, and
    // windows that are themselves always on top.
    if (window == this || !isVisible() || window->Is_Always_On_Top())
        return;
    const QRect docked = frameGeometry();
    if (!docked.intersects(window->frameGeometry()))
        return;
    const QScreen *screen = this->screen();
    // Without a screen the main window counts as docked left. An overlapping window moves to the
    // main window's right when the main window sits in the left half of the screen, otherwise to
    // its left, and keeps its vertical place.
    const bool docked_left = !screen || docked.center().x() < screen->geometry().center().x();
    window->move(docked_left ? docked.right() + 1 : docked.left() - window->frameGeometry().width(), window->y());
}

void Main_Window::Set_Minimised(bool minimised)
{
    // Minimised, the main window is hidden; it never asks the desktop to iconify it, so no late
    // report of an old iconify can hide it again after it was shown.
    m_minimised_state = minimised;
    if (minimised) {
        On_Window_Moved();
        return;
    }
    // A desktop minimise may have set the minimised flag, so it is cleared before show; otherwise
    // the window would come back iconified.
    if (windowState().testFlag(Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Main_Window::changeEvent(QEvent *event)
{
    Runtime_Window::changeEvent(event);
    // Minimised by the desktop (from the task bar): hide as the minimise button does.
    if (event->type() == QEvent::WindowStateChange && windowState().testFlag(Qt::WindowMinimized) &&
        !m_minimised_state && isVisible()) {
        // Requiring m_minimised_state to be false makes this react once per desktop minimise.
        // Set_Minimised(false) clears the flag again.
        m_minimised_state = true;
        On_Window_Moved();
    }
}

void Main_Window::On_Minimize_Click() { Set_Minimised(true); }

void Main_Window::On_Window_Resized()
{
    int h = height();
    // Heights below 320 are pushed back to 320 and laid out at 320.
    if (h < minimum_height) {
        resize(width(), minimum_height);
        h = minimum_height;
    }
    Apply_Layout(h);
    // The window shape is cut to a rounded rectangle with 51-pixel corner diameters, redone at
    // each new size.
    setMask(Rounded_Region(width(), h, 51));
    // Only the height is compared, so a width change alone keeps the old background.
    if (m_background.height() != h)
        m_background = App_Pictures::Main_Background(QSize(width(), h));
}

void Main_Window::Record_Layout_Offsets()
{
    // Until now the controls keep their design places, whatever height the desktop may already
    // have given the window, so the distances are taken from the design height.
    const int h = design_height;
    // Each value is a distance from the design bottom: to a control's top for labels, or the rest
    // of the height for frames, viewports and trees. Apply_Layout reads them by index 0..8 in this
    // order, so the two lists must change together. Example: the grip label at y 531 gives 560 -
    // 531 = 29, so at height 700 it moves to 671.
    m_layout_offsets = {h - 标签_窗口缩放控制->y(),
                        h - 外形框_超级电脑工具->height(),
                        h - 外形框_超级网络工具->height(),
                        h - 外形框_超级网络工具->Viewport()->height(),
                        h - 外形框_超级电脑工具->Viewport()->height(),
                        h - m_quick_start_page->Tree()->height(),
                        h - m_common_tools_page->Tree()->height(),
                        h - 标签_说明显示->y(),
                        h - m_common_tools_page->Frame()->height()};
    m_offsets_recorded = true;
}

void Main_Window::Apply_Layout(int h)
{
    // These two follow the bottom even before the offsets exist. Example: at height 600 the
    // strip's top is 537 and the 2-pixel grip's top is 596.
    Set_Top(标签_背景, h - 标签_背景->height() + 1);
    Set_Top(透明标签2, h - 透明标签2->height() - 2);
    if (!m_offsets_recorded)
        return;
    const auto &d = m_layout_offsets;
    Set_Top(标签_窗口缩放控制, h - d[0]);
    Set_Height(外形框_超级电脑工具, h - d[1]);
    Set_Height(外形框_超级网络工具, h - d[2]);
    Set_Height(外形框_超级网络工具->Viewport(), h - d[3]);
    Set_Height(外形框_超级电脑工具->Viewport(), h - d[4]);
    m_quick_start_page->Set_Tree_Height(h - d[5]);
    m_common_tools_page->Set_Tree_Height(h - d[6]);
    Set_Top(标签_说明显示, h - d[7]);
    m_common_tools_page->Set_Frame_Height(h - d[8]);
}

// ---- Launcher trees and the reminder timer ----

void Main_Window::Fill_Launcher_Trees()
{
    // The quick start tree reads the path kept in shared state, and the common tools tree reads
    // Common_Tools_Catalog_Path.
    Common::Load_Tree_From_Xml(m_quick_start_page->Tree(), true, State().Quick_Start_File_Path.Get());
    Common::Load_Tree_From_Xml(m_common_tools_page->Tree(), true, Common::Common_Tools_Catalog_Path());
}

void Main_Window::Reload_Launcher_Trees()
{
    Launcher_Handlers::Reload_Main_Trees(m_quick_start_page->Tree(), m_common_tools_page->Tree(),
                                         State().Quick_Start_File_Path.Get());
}

void Main_Window::On_Reminder_Tick() { Program_Life::Run_Reminder_Tick(); }

void Main_Window::Set_Reminder_Timer(int ms) { Controls::Set_Timer(时钟_闹铃备忘提醒, ms); }

// ---- Tray icon and main menu ----

void Main_Window::Refresh_Tray_Icon()
{
    // The icon is drawn anew on each call, and show puts it in the tray.
    m_tray->setIcon(App_Pictures::Program_Icon());
    m_tray->setToolTip(QStringLiteral("超级网络工具ZANTO"));
    m_tray->show();
}

void Main_Window::On_Tray_Event(int kind)
{
    // A left click toggles the window: a visible window is minimised, which hides it, and a hidden
    // one is restored.
    if (kind == Program_Life::Tray_Left_Click)
        Set_Minimised(isVisible());
    else if (kind == Program_Life::Tray_Right_Click)
        m_menu->popup(QCursor::pos());
}

void Main_Window::On_Tray_Menu_Closed() { State().Mini_Window_Raise_Allowed = 1; }

void Main_Window::On_Autostart_Menu()
{
    // When on, the stored entry is the same path that On_Window_Created compares against; when
    // off, it is an empty string. The check mark follows the same flag.
    m_autostart_mark = !m_autostart_mark;
    Autostart::Write(m_autostart_mark ? Program::Directory() + "\\" + Program::File_Name() : std::string());
    m_autostart_item->setChecked(m_autostart_mark);
}

// ---- Opening the tools ----

void Main_Window::On_Tool_Button_Click(const Tool_Entry &tool) { Load_Tool(tool, false); }

void Main_Window::Load_Tool(const Tool_Entry &tool, bool from_menu)
{
    if (!Tools::Available(tool.window))
        return; // the tool's window is not built yet: nothing opens, the main window stays
    // The main window is minimised before the tool loads. A login_target below 0 leaves
    // Login_Target as it was.
    Set_Minimised(true);
    if (tool.login_target >= 0)
        State().Login_Target = tool.login_target;
    Shell_Link::Open_Request request;
    request.calendar_mode = tool.calendar_kind;
    request.from_menu = from_menu;
    request.target_from_menu = from_menu; // what the login window opens was asked for from the menu too
    Tools::Load(tool.window, request);
}

void Main_Window::Open_Tool_From_Menu(const Tool_Entry &tool)
{
    if (!Tools::Available(tool.window))
        return;
    // Opening the registry tool from its menu entry resets Registry_Backup_Mode to 0. The backup
    // and restore items in On_Menu_Item set 32 and 64 instead.
    if (tool.window == Shell_Link::Tool::Registry_Backup)
        State().Registry_Backup_Mode = 0;
    Load_Tool(tool, true);
    // Minimising and hiding are repeated after Load_Tool, so the main window ends hidden whatever
    // the load did to it.
    Set_Minimised(true);
    hide();
}

// mode 0 opens the editor on the quick start catalogue and 1 on the common tools, as the two
// settings handlers and On_Menu_Item show.
void Main_Window::Open_Catalog_Editor(int mode, bool from_menu)
{
    Shell_Link::Open_Request request;
    request.catalog_mode = mode;
    request.from_menu = from_menu;
    Tools::Load(Shell_Link::Tool::Catalog_Editor, request);
}

void Main_Window::On_Quick_Start_Settings_Click() { Open_Catalog_Editor(0); }

void Main_Window::On_Common_Tools_Settings_Click() { Open_Catalog_Editor(1); }

void Main_Window::On_Menu_Item(const Menu_Entry &entry)
{
    using A = Menu_Action;
    Process_State &state = State();
    switch (entry.action) {
    case A::Toggle_Main_Window:
        On_Tray_Event(Program_Life::Tray_Left_Click);
        break;
    case A::Open_Tool:
        // Find_Tool looks up the entry's picture button name, and a name it does not find opens
        // nothing.
        if (const Tool_Entry *tool = Find_Tool(entry.tool_button))
            Open_Tool_From_Menu(*tool);
        break;
    case A::Toggle_Mini_Window:
        if (Windows::Is_Loaded<Mini_Window>())
            Windows::Destroy<Mini_Window>();
        else
            Windows::Load<Mini_Window>();
        break;
    case A::Autostart:
        On_Autostart_Menu();
        break;
    case A::Quick_Start_Editor:
    case A::Common_Tools_Editor:
        // Both editor items do nothing when the catalogue editor is not available. Otherwise the
        // main window is minimised and hidden after the editor loads.
        if (!Tools::Available(Shell_Link::Tool::Catalog_Editor))
            break;
        Open_Catalog_Editor(entry.action == A::Quick_Start_Editor ? 0 : 1, true);
        Set_Minimised(true);
        hide();
        break;
    case A::Mail_Accounts:
        Tools::Load(Shell_Link::Tool::Mail_Accounts, {nullptr, true});
        break;
    case A::Open_Cd_Tray:
        Tools::Run_Action(Tools::Action::Open_Cd_Tray);
        break;
    case A::Close_Cd_Tray:
        Tools::Run_Action(Tools::Action::Close_Cd_Tray);
        break;
    case A::Browse_Cd:
        Tools::Run_Action(Tools::Action::Browse_Cd);
        break;
    case A::Backup_Registry:
    case A::Restore_Registry:
        if (!Tools::Available(Shell_Link::Tool::Registry_Backup))
            break;
        // The mode is set before the tool loads: 32 for backup and 64 for restore.
        state.Registry_Backup_Mode = entry.action == A::Backup_Registry ? 32 : 64;
        Tools::Load(Shell_Link::Tool::Registry_Backup, {.parent = this, .from_menu = true});
        break;
    case A::About:
        Windows::Load<About_Window>(this, true);
        break;
    case A::Exit:
        if (Program_Life::Confirm_Quit())
            Program_Life::Exit_Program(0);
        break;
    // Cancel, separators and groups do nothing; listing them makes the switch cover every action.
    case A::Cancel:
    case A::Separator:
    case A::Group:
        break;
    }
}
