/*
 * Tests the mini window through the shared main-window fixture, whose config helpers read and
 * write the settings it stores. Loading places it from the stored position, and a first run writes
 * defaults; destroying it writes the shown flag as 0, and moving it writes the new position.
 * Set_Busy, callable from any thread, shows or hides a turning busy picture, and mouse clicks
 * toggle or pop the main window's menu.
 */
#include "Main_Window_Fixture.h"

#include "app/Mini_Window.h"
#include "common/Process_State.h"
#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Windows.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <thread>

namespace {

using Mini_Window_Test = Main_Window_Fixture;

TEST_F(Mini_Window_Test, FirstRunPutsItAtFiveFiveAndWritesTheSettings)
{
    Mini_Window *mini = Windows::Load<Mini_Window>();
    EXPECT_EQ(mini->pos(), QPoint(5, 5));
    EXPECT_EQ(mini->size(), QSize(32, 32));
    EXPECT_TRUE(mini->Is_Always_On_Top());
    EXPECT_EQ(Read_Config("显示窗口"), "1");
    EXPECT_EQ(Read_Config("横向位置"), "5");
    EXPECT_EQ(Read_Config("纵向位置"), "5");
    EXPECT_FALSE(mini->Busy_Picture()->isVisible());
}

TEST_F(Mini_Window_Test, StoredPositionIsUsedAsReadAndMovesAreWritten)
{
    struct Case
    {
        const char *x, *y;
        QPoint at;
    };
    // Stored text becomes a point by truncating toward zero (12.9 gives 12, -3.7 gives -3), text
    // that is no number or is empty gives 0, and 2000,1500 stays as read rather than being pulled
    // onto the screen.
    for (Case c : {Case {"300", "40", {300, 40}}, Case {"12.9", "-3.7", {12, -3}}, Case {"abc", "", {0, 0}},
                   Case {"2000", "1500", {2000, 1500}}}) {
        Write_Config("横向位置", c.x);
        Write_Config("纵向位置", c.y);
        Mini_Window *mini = Windows::Load<Mini_Window>();
        EXPECT_EQ(mini->pos(), c.at) << c.x << "," << c.y;
        Windows::Destroy<Mini_Window>();
        EXPECT_EQ(Read_Config("显示窗口"), "0");
        Delete_Destroyed_Windows();
    }
    Mini_Window *mini = Windows::Load<Mini_Window>();
    mini->move(300, 40);
    EXPECT_EQ(Read_Config("横向位置"), "300");
    EXPECT_EQ(Read_Config("纵向位置"), "40");
}

TEST_F(Mini_Window_Test, BusyPictureFollowsSetBusyFromAnyThread)
{
    Mini_Window::Set_Busy(1); // not loaded: nothing, and a later mini window shows no busy picture
    Mini_Window *mini = Windows::Load<Mini_Window>();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mini->Busy_Picture()->isVisible());

    // A call from another thread shows the picture only later, so the check waits for it instead
    // of reading at once.
    std::thread worker([] { Mini_Window::Set_Busy(1); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([mini] { return mini->Busy_Picture()->isVisible(); }, 60000));
    const int first = mini->Busy_Picture()->Frame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mini->Busy_Picture()->Frame() != first; }, 60000)) << "it turns";
    Mini_Window::Set_Busy(2); // other values do nothing
    EXPECT_TRUE(mini->Busy_Picture()->isVisible());
    Mini_Window::Set_Busy(0);
    EXPECT_FALSE(mini->Busy_Picture()->isVisible());
}

TEST_F(Mini_Window_Test, DoubleClickTogglesAndRightClickPopsTheMenu)
{
    Main_Window *main = Start();
    Mini_Window *mini = Windows::Find<Mini_Window>();
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(main->isVisible());
    QTest::mouseDClick(mini, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(main->isVisible());
    QTest::mouseDClick(mini, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(main->isVisible());
    // The right press must clear this flag from 1 to 0 while the menu shows; asserting 1 first
    // makes that change observable.
    ASSERT_EQ(State().Mini_Window_Raise_Allowed, 1);
    QTest::mousePress(mini, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(main->Main_Menu()->isVisible());
    EXPECT_EQ(State().Mini_Window_Raise_Allowed, 0);
    main->Main_Menu()->hide();
}

} // namespace
