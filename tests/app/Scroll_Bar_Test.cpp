/*
 * Tests the picture scroll bars on the main window's pages. Each test starts the window at a
 * chosen height and shows a page with a hot button. It then presses either the track label or the
 * thumb button with hand-built mouse events while moving the global cursor. Movement comes from
 * calling On_Scroll_Timer_Tick directly instead of waiting for the timer, so each tick reads the
 * cursor once. The checks cover the thumb's y, the content frame's y and whether the scroll timer
 * still runs. Across these cases the thumb's top stays between 114 and 189 inside its page frame.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Picture_Scroll_Bar.h"
#include "platform/gui/Picture_Button.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

class Scroll_Bar_Test : public Main_Window_Fixture
{
protected:
    /** Starts the program at the design height, so that the content is taller than its viewport. */
    void Start_At(int height, int hot_button)
    {
        Start();
        // The height decides whether the content overflows its viewport: 560 gives negative
        // content tops in the drag cases, while 800 leaves the content at 0.
        m_window->resize(223, height);
        // Hot buttons 2 and 3 show the pages whose bars the tests reach as Scroll_Bar(3) and
        // Scroll_Bar(4).
        m_window->Hot_Button(hot_button)->click();
    }

    /** Puts the pointer so that the thumb's top lands at t (for a grab offset of 5). */
    void Pointer_For_Thumb(const QFrame *page_frame, int t)
    {
        // Example: for t = 189 the pointer goes to window y + frame y + 194, which is 5 below
        // where the thumb's top should land.
        QCursor::setPos(QPoint(100, m_window->y() + page_frame->y() + t + 5));
    }

    void Press(QWidget *control, Qt::MouseButtons buttons, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QPoint local(3, 3);
        // The changing button is always LeftButton; the caller passes the held-buttons state,
        // which is LeftButton for a press and NoButton for a release. The event is sent to the
        // widget at local point (3, 3).
        QMouseEvent event(type, QPointF(local), QPointF(control->mapToGlobal(local)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the press or release has been handled when Press returns.
        QApplication::sendEvent(control, &event);
    }
};

TEST_F(Scroll_Bar_Test, TrackDragScrollsByTheFormula)
{
    // t is the thumb top the pointer aims at; top is the content frame's y expected after one
    // tick.
    struct Case
    {
        int hot_button;
        const char *frame, *track, *thumb, *content;
        int t;
        int top;
    };
    // The content top follows the thumb linearly. On page 2, t = 114 gives 0 and 189 gives -31;
    // 151 is 37 of the 75-pixel travel, and -15 is about half of -31. Page 3 scrolls further,
    // reaching -437 at the bottom.
    const std::vector<Case> cases = {
        {2, "外形框_超级网络工具", "标签_背景_滚动条2", "图形按钮_模拟滚动条1", "外形框_超级网络工具背景2", 189, -31},
        {2, "外形框_超级网络工具", "标签_背景_滚动条2", "图形按钮_模拟滚动条1", "外形框_超级网络工具背景2", 151, -15},
        {2, "外形框_超级网络工具", "标签_背景_滚动条2", "图形按钮_模拟滚动条1", "外形框_超级网络工具背景2", 114, 0},
        {3, "外形框_超级电脑工具", "标签_背景_滚动条1", "图形按钮_模拟滚动条2", "外形框_超级网络工具背景1", 189, -437},
        {3, "外形框_超级电脑工具", "标签_背景_滚动条1", "图形按钮_模拟滚动条2", "外形框_超级网络工具背景1", 151, -215},
    };
    for (const Case &c : cases) {
        // Tearing down and setting up again gives every case a freshly started window, so no
        // earlier press or scroll carries over.
        TearDown();
        SetUp();
        Start_At(560, c.hot_button); // right after start-up, no thumb pressed before
        auto *frame = Control<QFrame>(c.frame);
        Pointer_For_Thumb(frame, c.t);
        Picture_Scroll_Bar *bar = Control<Picture_Scroll_Bar>(c.track);
        // Pressing the track starts the 100 ms scroll timer, which the checks below confirm.
        Press(bar, Qt::LeftButton);
        EXPECT_EQ(bar->Scroll_Timer().interval(), 100);
        EXPECT_TRUE(bar->Scroll_Timer().isActive());
        // One manual tick moves the thumb to the pointer less the grab offset and scrolls the
        // content to match.
        bar->On_Scroll_Timer_Tick();
        EXPECT_EQ(Control<Picture_Button>(c.thumb)->y(), c.t) << c.content << " " << c.t;
        EXPECT_EQ(Control<QFrame>(c.content)->y(), c.top) << c.content << " " << c.t;
        Press(bar, Qt::NoButton, QEvent::MouseButtonRelease);
        EXPECT_FALSE(bar->Scroll_Timer().isActive()); // the track stops the timer at once
    }
}

TEST_F(Scroll_Bar_Test, ThumbFollowsThePointerWithinItsTravelAndStopsOneTickAfterRelease)
{
    Start_At(560, 2);
    auto *frame = Control<QFrame>("外形框_超级网络工具");
    auto *thumb = Control<Picture_Button>("图形按钮_模拟滚动条1");
    Picture_Scroll_Bar *bar = m_window->Scroll_Bar(3);
    // The press lands 10 below the thumb's resting top of 114, so the grab offset becomes 10.
    QCursor::setPos(QPoint(100, m_window->y() + frame->y() + 114 + 10)); // 10 below the thumb's top
    Press(thumb, Qt::LeftButton);
    EXPECT_EQ(bar->Grab_Offset(), 10);
    EXPECT_TRUE(bar->Dragging());
    struct Case
    {
        int pointer_below_frame;
        int thumb_top;
    };
    // Worked cases: 500 - 10 = 490 clamps to the bottom, 189. -300 - 10 clamps to the top, 114.
    // 164 - 10 = 154 lies inside the travel.
    for (Case c : {Case {500, 189}, Case {-300, 114}, Case {124 + 40, 154}}) {
        QCursor::setPos(QPoint(100, m_window->y() + frame->y() + c.pointer_below_frame));
        bar->On_Scroll_Timer_Tick();
        EXPECT_EQ(thumb->y(), c.thumb_top) << c.pointer_below_frame;
    }
    // Releasing ends the drag but leaves the timer running for one more tick. That tick still
    // moves the thumb (to 189 here), and only then does the timer stop.
    Press(thumb, Qt::NoButton, QEvent::MouseButtonRelease); // released outside: still one last move
    EXPECT_FALSE(bar->Dragging());
    EXPECT_TRUE(bar->Scroll_Timer().isActive());
    QCursor::setPos(QPoint(100, m_window->y() + frame->y() + 500));
    bar->On_Scroll_Timer_Tick();
    EXPECT_EQ(thumb->y(), 189);
    EXPECT_FALSE(bar->Scroll_Timer().isActive());
}

TEST_F(Scroll_Bar_Test, ThumbDragGoesOnWhileThePointerIsOutsideTheThumb)
{
    Start_At(560, 3);
    auto *frame = Control<QFrame>("外形框_超级电脑工具");
    auto *thumb = Control<Picture_Button>("图形按钮_模拟滚动条2");
    Picture_Scroll_Bar *bar = m_window->Scroll_Bar(4);
    QCursor::setPos(QPoint(100, m_window->y() + frame->y() + 114 + 8));
    Press(thumb, Qt::LeftButton);
    ASSERT_EQ(bar->Grab_Offset(), 8);
    // Move events whose local points fall outside the thumb, back inside and outside again must
    // not end the drag or change the grab offset.
    for (QPoint local : {QPoint(3, 60), QPoint(3, 5), QPoint(-40, 200)}) { // out, back in, out again
        // The cursor is held at 114 + 8 + 50 below the frame, so each tick aims the thumb at 164
        // once the offset of 8 is taken off.
        QCursor::setPos(QPoint(100, m_window->y() + frame->y() + 114 + 8 + 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(thumb->mapToGlobal(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
        EXPECT_TRUE(bar->Dragging()) << local.y();
        EXPECT_EQ(bar->Grab_Offset(), 8) << local.y();
        bar->On_Scroll_Timer_Tick();
        EXPECT_TRUE(bar->Scroll_Timer().isActive()) << local.y();
    }
    EXPECT_EQ(thumb->y(), 164);
    Press(thumb, Qt::NoButton, QEvent::MouseButtonRelease);
    EXPECT_FALSE(bar->Dragging());
}

TEST_F(Scroll_Bar_Test, ATallViewportKeepsTheContentAtTheTop)
{
    // At height 800 the content fits, so the thumb still follows the pointer but the content stays
    // at 0.
    Start_At(800, 2);
    Pointer_For_Thumb(Control<QFrame>("外形框_超级网络工具"), 189);
    Press(Control<QLabel>("标签_背景_滚动条2"), Qt::LeftButton);
    m_window->Scroll_Bar(3)->On_Scroll_Timer_Tick();
    EXPECT_EQ(Control<Picture_Button>("图形按钮_模拟滚动条1")->y(), 189);
    EXPECT_EQ(Control<QFrame>("外形框_超级网络工具背景2")->y(), 0);
}

TEST_F(Scroll_Bar_Test, ShowingAPageAgainResetsThumbAndContent)
{
    Start_At(560, 3);
    Pointer_For_Thumb(Control<QFrame>("外形框_超级电脑工具"), 189);
    Press(Control<QLabel>("标签_背景_滚动条1"), Qt::LeftButton);
    m_window->Scroll_Bar(4)->On_Scroll_Timer_Tick();
    // Showing page 1 and then page 3 again must put the thumb back at 114 and the content back at
    // 0.
    m_window->Hot_Button(1)->click();
    m_window->Hot_Button(3)->click();
    EXPECT_EQ(Control<Picture_Button>("图形按钮_模拟滚动条2")->y(), 114);
    EXPECT_EQ(Control<QFrame>("外形框_超级网络工具背景1")->y(), 0);
}

TEST_F(Scroll_Bar_Test, TheTimerIsStoppedWhenIdle)
{
    // After start-up only the reminder timer runs, at 1000 ms; both scroll timers are idle until
    // something is pressed.
    Start();
    EXPECT_FALSE(m_window->Scroll_Bar(3)->Scroll_Timer().isActive());
    EXPECT_FALSE(m_window->Scroll_Bar(4)->Scroll_Timer().isActive());
    EXPECT_EQ(m_window->Reminder_Timer().interval(), 1000);
    EXPECT_TRUE(m_window->Reminder_Timer().isActive());
}

} // namespace
