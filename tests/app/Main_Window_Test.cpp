/*
 * Checks the main window on its own, mostly without the tool loaders. Start-up is covered first:
 * the docked geometry and layout, and the mini-window and autostart settings read at start. Then
 * come page switching, hints and the modal about box, edge snapping, minimising to the tray, the
 * 320-pixel minimum height and bottom-edge resizing, dragging, the ways out and F1 help. The
 * helpers at the top send synthetic mouse events straight to a control, so the handlers run at
 * once whatever window is under the real pointer. Tests that need a fresh configuration per case
 * call TearDown and SetUp again inside their loop.
 */
#include "Desktop_Viewers.h"
#include "Main_Window_Fixture.h"

#include "app/About_Window.h"
#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "common/Process_State.h"
#include "platform/autostart/Autostart.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/core/Running_Work.h"
#include "platform/core/Text.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <thread>
#include <typeindex>

namespace {

using Main_Window_Test = Main_Window_Fixture;

void Move_Mouse_Over(QWidget *control)
{
    // A move to the control's centre with no button held, as a hover.
    QPointF centre = QRectF(control->rect()).center();
    QMouseEvent move(QEvent::MouseMove, centre, control->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(control, &move);
}

void Mouse(QWidget *control, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // The event's button is always LeftButton while buttons gives the held state, so a release
    // passes NoButton and a drag passes LeftButton.
    QPointF local = control->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

/** Closes the modal box that is about to open, after checking what it must see while open. */
void Close_About_Box_Soon(std::function<void(About_Window *)> check)
{
    // The zero-delay timer fires inside the modal box's event loop, so the box is open when it is
    // looked up, checked and closed.
    QTimer::singleShot(0, [check] {
        auto *about = Windows::Find<About_Window>();
        ASSERT_NE(about, nullptr);
        check(about);
        about->Close_Button()->click();
    });
}

} // namespace

TEST_F(Main_Window_Test, StartUpDocksTheWindowAndRecordsTheDesignLayout)
{
    Main_Window *window = Start();
    const Process_State &state = State();
    EXPECT_EQ(state.Quick_Start_File_Path.Get(), Program::Directory() + "\\MainUsedFiles.xml");
    // Nine design offsets; 34 and 204 reappear below as distances from the bottom: with a
    // 1080-pixel screen the window is 1052 high, 标签_说明显示 sits at 1018 and 树型框_常规启动 is 848 high.
    EXPECT_EQ(window->Layout_Offsets(), (std::array<int, 9> {29, 85, 85, 163, 165, 118, 204, 34, 109}));
    EXPECT_EQ(state.Mini_Window_Raise_Allowed, 1);
    int screen_height = window->screen()->geometry().height();
    EXPECT_EQ(window->geometry(), QRect(0, 0, 223, screen_height - 28));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Is_Minimised());
    EXPECT_TRUE(window->Is_Always_On_Top());
    EXPECT_EQ(window->Tray_Icon()->toolTip(), QStringLiteral("超级网络工具ZANTO"));
    EXPECT_FALSE(window->Tray_Icon()->icon().isNull());
    EXPECT_TRUE(Control<QFrame>("外形框_超级网络工具")->isVisible()); // the network-tools page
    EXPECT_FALSE(window->Autostart_Item()->isChecked());
    // The layout follows the docked height.
    EXPECT_EQ(Control<QLabel>("标签_说明显示")->y(), screen_height - 28 - 34);
    EXPECT_EQ(Control<QTreeWidget>("树型框_常规启动")->height(), screen_height - 28 - 204);
}

TEST_F(Main_Window_Test, AWindowOpeningOverTheDockedWindowMovesBesideItUnlessItStaysOnTop)
{
    Main_Window *window = Start();
    // The first x to the right of the docked window's frame.
    const int beside = window->frameGeometry().right() + 1;
    for (bool on_top : {false, true}) {
        auto *opened = new Runtime_Window;
        opened->setGeometry(50, 100, 300, 200);
        opened->Set_Always_On_Top(on_top);
        opened->show();
        const QRect before = opened->frameGeometry();
        Windows::Show(opened, false);
        // Only a window not kept on top is moved: shifted sideways so its frame starts at beside,
        // with its y and size kept.
        const QRect expected = on_top ? before : before.translated(beside - before.left(), 0);
        EXPECT_EQ(opened->frameGeometry(), expected) << "always on top: " << on_top;
        opened->Destroy();
    }
    // Destroy only marks the windows; this deletes them before the next test.
    Delete_Destroyed_Windows();
}

TEST_F(Main_Window_Test, LayoutDistancesAreThoseOfTheDesignHeightWhateverHeightTheWindowGot)
{
    auto *window = new Main_Window;
    window->resize(223, 400); // as a desktop may do before the created handler runs
    // Registers the hand-made window as Windows::Load would, so Control finds its children and
    // TearDown deletes it through m_window.
    Windows::Remember(std::type_index(typeid(Main_Window)), window);
    m_window = window;
    Windows::Show(window, false);
    // Still the design offsets although the window was 400 high before showing, so they do not
    // depend on the height it had.
    EXPECT_EQ(m_window->Layout_Offsets(), (std::array<int, 9> {29, 85, 85, 163, 165, 118, 204, 34, 109}));
    EXPECT_EQ(Control<QLabel>("标签_说明显示")->y(), window->height() - 34);
}

TEST_F(Main_Window_Test, MiniWindowOpensAtStartOnlyWhenTheSettingIsOne)
{
    struct Case
    {
        const char *stored;
        bool opens;
    };
    // An absent setting opens the mini window as "1" does; any other stored text, even empty,
    // keeps it closed.
    for (Case c : {Case {nullptr, true}, Case {"1", true}, Case {"0", false}, Case {"", false}, Case {"yes", false}}) {
        // Each case starts from a fresh program directory and configuration.
        TearDown();
        SetUp();
        if (c.stored)
            Write_Config("显示窗口", c.stored);
        Start();
        EXPECT_EQ(Windows::Is_Loaded<Mini_Window>(), c.opens) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(Main_Window_Test, StartWithComputerIsCheckedOnlyForTheExactPath)
{
    enum Stored { Exact, Other_Case, Empty };
    for (Stored stored : {Exact, Other_Case, Empty}) {
        TearDown();
        SetUp();
        std::string exact = Program::Directory() + "\\" + Program::File_Name();
        // The comparison is case-sensitive: the upper-cased path leaves the item unchecked.
        Autostart::Write(stored == Exact ? exact : stored == Other_Case ? Text::To_Upper_Ascii(exact) : "");
        Start();
        EXPECT_EQ(m_window->Autostart_Item()->isChecked(), stored == Exact) << stored;
    }
}

TEST_F(Main_Window_Test, PagesShowTheirOwnControls)
{
    Main_Window *window = Start();
    struct Case
    {
        int hot_button;
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
        const char *title;
    };
    // For each hot button: the controls its page shows, some it hides, and the expected title
    // text.
    const std::vector<Case> cases = {
        {1,
         {"按钮_运行程序", "按钮_全部展开", "按钮_全部收拢", "按钮_项目设置", "树型框_快速启动"},
         {"标签_超级工具图", "树型框_常规启动", "外形框_超级网络工具", "外形框_超级电脑工具"},
         ""},
        {4,
         {"外形框_超级工具显示区", "树型框_常规启动", "标签_超级工具图", "按钮_常用工具设置"},
         {"树型框_快速启动", "外形框_超级网络工具", "按钮_运行程序"},
         "常 用 工 具"},
        {2,
         {"外形框_超级网络工具", "标签_超级工具图"},
         {"外形框_超级电脑工具", "树型框_常规启动", "外形框_超级工具显示区"},
         ""},
        {3,
         {"外形框_超级电脑工具", "标签_超级工具图"},
         {"外形框_超级网络工具", "树型框_快速启动", "按钮_常用工具设置"},
         ""},
    };
    for (const Case &c : cases) {
        window->Hot_Button(c.hot_button)->click();
        for (const char *name : c.shown)
            EXPECT_TRUE(Control<QWidget>(name)->isVisible()) << c.hot_button << " " << name;
        for (const char *name : c.hidden)
            EXPECT_FALSE(Control<QWidget>(name)->isVisible()) << c.hot_button << " " << name;
        EXPECT_EQ(Control<QLabel>("标签_标题显示")->text(), QString::fromUtf8(c.title));
    }
    // After the loop page 3 is the last shown: page 2's frame is disabled while page 3's is
    // enabled.
    EXPECT_FALSE(Control<QFrame>("外形框_超级网络工具")->isEnabled());
    EXPECT_TRUE(Control<QFrame>("外形框_超级电脑工具")->isEnabled());
}

TEST_F(Main_Window_Test, HotButtonHintsAndTheAboutBoxLeaveThePageAlone)
{
    Main_Window *window = Start();
    const char *hints[] = {"快速启动工具 :::", "超级网络工具 :::", "超级电脑工具 :::", "常用工具 :::", "关于ZANTO :::"};
    auto *status = Control<QLabel>("标签_说明显示");
    for (int i = 1; i <= 5; ++i) {
        Move_Mouse_Over(window->Hot_Button(i));
        // Each hint is " ::: " followed by the button's text; for button 1, " ::: 快速启动工具 :::".
        EXPECT_EQ(status->text(), QStringLiteral(" ::: ") + QString::fromUtf8(hints[i - 1]));
    }
    // A snapshot of the selected page's button, compared after the box closes, to show the box
    // left its selected look alone.
    QImage selected = window->Hot_Button(2)->grab().toImage();
    bool checked = false;
    Close_About_Box_Soon([&](About_Window *about) {
        EXPECT_EQ(about->parentWidget(), window);
        EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
        // Mini_Window_Raise_Allowed is 0 only while the box is open; it is back to 1 after.
        EXPECT_EQ(State().Mini_Window_Raise_Allowed, 0);
        checked = true;
    });
    window->Hot_Button(5)->click(); // returns when the box is closed
    EXPECT_TRUE(checked);
    EXPECT_FALSE(Windows::Is_Loaded<About_Window>());
    EXPECT_EQ(State().Mini_Window_Raise_Allowed, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Control<QFrame>("外形框_超级网络工具")->isVisible());
    EXPECT_EQ(window->Hot_Button(2)->grab().toImage(), selected);
}

TEST_F(Main_Window_Test, SnappingUsesStrictBoundsAndOnlyTheFirstRule)
{
    QWidget probe(nullptr, Qt::FramelessWindowHint);
    probe.show();
    const int screen_width = probe.screen()->geometry().width();
    struct Case
    {
        QRect before;
        QPoint after;
    };
    // A gap of 9 to 14 pixels to an edge snaps it to 0, while gaps of 8 and 15 stay. The right gap
    // is screen_width minus (x plus width), so x = screen_width - 233 gives 10 and snaps. When the
    // left and another edge both qualify, only the left one is applied.
    const std::vector<Case> cases = {
        {{12, 100, 223, 300}, {0, 100}},
        {{9, 100, 223, 300}, {0, 100}},
        {{14, 100, 223, 300}, {0, 100}},
        {{8, 100, 223, 300}, {8, 100}},
        {{15, 100, 223, 300}, {15, 100}},
        {{100, 12, 223, 300}, {100, 0}},
        {{100, 8, 223, 300}, {100, 8}},
        {{12, 12, 223, 300}, {0, 12}},                                    // left wins over top
        {{screen_width - 233, 100, 223, 300}, {screen_width - 223, 100}}, // 10 short of the right edge
        {{screen_width - 231, 100, 223, 300}, {screen_width - 231, 100}}, // 8 short: stays
        {{12, 100, screen_width - 22, 300}, {0, 100}},                    // left and right both: left only
    };
    for (const Case &c : cases) {
        probe.setGeometry(c.before);
        Main_Window::Snap_To_Screen_Edge(&probe, 7, 15);
        EXPECT_EQ(probe.pos(), c.after) << c.before.x() << "," << c.before.y() << " w" << c.before.width();
    }
    Main_Window *window = Start();
    // Moving the main window applies the same snapping by itself: a gap of 12 ends at 0.
    window->move(12, 40);
    EXPECT_EQ(window->pos(), QPoint(0, 40));
}

TEST_F(Main_Window_Test, MinimisingHidesAndTheTrayBringsItBack)
{
    Main_Window *window = Start();
    Control<Picture_Button>("图形按钮_最小化")->click();
    EXPECT_FALSE(window->isVisible());
    // Kind 1 toggles the window between hidden and shown, and clears the minimised state when
    // showing.
    window->On_Tray_Event(1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Is_Minimised());
    window->On_Tray_Event(1);
    EXPECT_FALSE(window->isVisible());
    window->On_Tray_Event(2); // other kinds do nothing
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Main_Window_Test, ResizeKeeps320AndTheBottomFollows)
{
    Main_Window *window = Start();
    struct Case
    {
        int asked;
        int height;
    };
    // Heights asked below 320 are raised to 320; larger ones are kept.
    for (Case c : {Case {200, 320}, Case {319, 320}, Case {560, 560}, Case {700, 700}}) {
        window->resize(223, c.asked);
        ASSERT_EQ(window->height(), c.height);
        int h = c.height;
        // Bottom-anchored controls follow the height; at 560, 标签_背景 is at 497, 标签_说明显示 at 526 and
        // 树型框_快速启动 is 442 high.
        EXPECT_EQ(Control<QLabel>("标签_背景")->y(), h - 64 + 1);
        EXPECT_EQ(Control<QLabel>("透明标签2")->y(), h - 2 - 2);
        EXPECT_EQ(Control<QLabel>("标签_窗口缩放控制")->y(), h - 29);
        EXPECT_EQ(Control<QLabel>("标签_说明显示")->y(), h - 34);
        EXPECT_EQ(Control<QFrame>("外形框_超级网络工具背景")->height(), h - 163);
        EXPECT_EQ(Control<QFrame>("外形框_超级网络工具背景3")->height(), h - 165);
        EXPECT_EQ(Control<QTreeWidget>("树型框_快速启动")->height(), h - 118);
        EXPECT_EQ(Control<QFrame>("外形框_超级工具显示区")->height(), h - 109);
        // The mask cuts rounded corners, so (1, 1) and (221, h - 2) fall outside while points
        // inside the edges are kept.
        QRegion shape = window->mask();
        EXPECT_TRUE(shape.contains(QPoint(111, h / 2)));
        EXPECT_TRUE(shape.contains(QPoint(1, h / 2)));
        EXPECT_FALSE(shape.contains(QPoint(1, 1))); // rounded corners
        EXPECT_FALSE(shape.contains(QPoint(221, h - 2)));
        EXPECT_TRUE(shape.contains(QPoint(25, 25)));
    }
}

TEST_F(Main_Window_Test, BottomEdgeDragResizesTheHeight)
{
    Main_Window *window = Start();
    window->resize(223, 560);
    auto *grip = Control<QLabel>("标签_窗口缩放控制");
    QPoint start = grip->mapToGlobal(QPoint(5, 5));
    Mouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // While the button is held the height follows the pointer, 450 here, and the next move down to
    // 100 is raised to the 320 minimum.
    Mouse(grip, QEvent::MouseMove, QPoint(start.x(), window->y() + 450), Qt::LeftButton);
    EXPECT_EQ(window->height(), 450);
    Mouse(grip, QEvent::MouseMove, QPoint(start.x(), window->y() + 100), Qt::LeftButton);
    EXPECT_EQ(window->height(), 320);
    Mouse(grip, QEvent::MouseButtonRelease, QPoint(start.x(), window->y() + 100), Qt::NoButton);
    Mouse(grip, QEvent::MouseMove, QPoint(start.x(), window->y() + 500), Qt::NoButton);
    EXPECT_EQ(window->height(), 320); // released: no longer follows
}

TEST_F(Main_Window_Test, DragAnywhereFollowsThePointer)
{
    Main_Window *window = Start();
    EXPECT_FALSE(window->Drag_Anywhere());
    struct Case
    {
        const char *control;
        bool on;
    };
    // Alternates between controls that start dragging and ones that stop it, returning to 标签_背景
    // each time, so every on and off change is checked from the other state.
    for (Case c : {Case {"标签_背景", true}, Case {"透明标签2", false}, Case {"标签_超级工具图", true},
                   Case {"图形按钮_模拟滚动条1", false}, Case {"标签_背景", true}, Case {"标签_背景_滚动条2", false},
                   Case {"标签_背景", true}, Case {"图形按钮_模拟滚动条2", false}, Case {"标签_背景", true},
                   Case {"标签_窗口缩放控制", false}}) {
        Move_Mouse_Over(Control<QWidget>(c.control));
        EXPECT_EQ(window->Drag_Anywhere(), c.on) << c.control;
    }
}

TEST_F(Main_Window_Test, EveryWayOutRemovesTheTrayIconAndEndsWithZero)
{
    Main_Window *window = Start();
    // The close button asks the ender for 0 and hides the tray icon.
    Control<Picture_Button>("图形按钮_关闭窗口")->click();
    EXPECT_EQ(m_exits, std::vector<int> {0});
    EXPECT_FALSE(window->Tray_Icon()->isVisible());
    window->Refresh_Tray_Icon();
    Write_Config("显示窗口", "1");
    Windows::Load<Mini_Window>();
    // Destroying the main window asks for 0 again.
    window->Destroy();
    EXPECT_EQ(m_exits, (std::vector<int> {0, 0}));
    EXPECT_EQ(Read_Config("显示窗口"), "1"); // the mini window's destroy handler did not run
}

TEST_F(Main_Window_Test, ClosingReallyEndsTheProcessWithZero)
{
    // The threadsafe style runs the statement in a freshly started copy of the test binary instead
    // of a fork, which a process with Qt threads needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Program_Life::Set_Process_Ender({});
            Start();
            Windows::Load<Mini_Window>();
            Control<Picture_Button>("图形按钮_关闭窗口")->click();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Main_Window_Test, ExitingWhileAWorkerRunsEndsItFirstAndExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Program_Life::Set_Process_Ender({});
            Start();
            Windows::Load<Mini_Window>();
            // A worker as every job is: registered while it runs, so quitting cancels it and waits
            // until it no longer touches the state and the mini window.
            static std::atomic<bool> cancelled {false};
            auto *registration = new Running_Work::Registration("worker", [] { cancelled = true; });
            std::thread([registration] {
                // Until cancelled, the worker keeps writing the shared state and the mini window's
                // busy flag from another thread.
                for (int busy = 0; !cancelled; busy ^= 1) {
                    ++State().Mini_Window_Raise_Allowed;
                    Mini_Window::Set_Busy(busy);
                }
                // The registration is deleted only after the loop ends, when the worker has
                // stopped writing.
                delete registration;
            }).detach();
            QTest::qWait(50);
            Dialog_Script::Answer_Message(Dialogs::Result_Yes); // "quit and stop the work?"
            Control<Picture_Button>("图形按钮_关闭窗口")->click();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Main_Window_Test, F1OpensTheHelpFileThroughTheDesktopOrSaysThatNoViewerIsThere)
{
    Main_Window *window = Start();
    // A help file in the program directory for F1 to open.
    m_program->Write("help.chm", "ITSF");
    Desktop::Enable_Script();
    QApplication::setActiveWindow(window); // the key belongs to the active window
    for (bool with_viewer : {true, false}) {
        SCOPED_TRACE(with_viewer ? "with a CHM viewer" : "without one");
        // Sets whether a CHM viewer is present for this pass; Take_Shown first clears any earlier
        // boxes.
        Desktop_Viewers viewers(with_viewer);
        Dialog_Script::Take_Shown();
        QTest::keyClick(window, Qt::Key_F1);
        const std::vector<Dialog_Script::Shown> shown = Dialog_Script::Take_Shown();
        if (with_viewer) {
            // With a viewer, the desktop is asked to open the help file and no box is shown.
            EXPECT_EQ(Desktop::Take_Opened(), std::vector<std::string> {Program::Directory() + "/help.chm"});
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_TRUE(Desktop::Take_Opened().empty());
            ASSERT_EQ(shown.size(), 1u);
            // Without a viewer, nothing is opened and one 无法打开帮助 box names the missing CHM viewer.
            EXPECT_EQ(shown[0].title, G("无法打开帮助"));
            EXPECT_NE(shown[0].text.find(G("没有能显示 CHM 帮助文件的程序")), std::string::npos);
        }
    }
    Desktop::Enable_Script(false);
}
