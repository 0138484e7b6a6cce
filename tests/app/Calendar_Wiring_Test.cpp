/*
 * Three tests, each starting from Wiring_Fixture, cover what closing the calendar does to the main
 * window. Opened from the 闹铃设定 menu item, the calendar is flagged as opened from the menu and
 * leaves the main window hidden. Opened from 图形按钮_日历薄 on page 3, it hides the main window and
 * shows it again on closing. Opened by a due alarm, it appears beside the visible docked main
 * window, and closing it still shows the main window.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "app/Reminder_Link.h"
#include "app/Tool_Loaders.h"
#include "calendar/Calendar_Window.h"
#include "common/Process_State.h"
#include "platform/core/Clock.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

namespace {

// The calendar opened from the main window and by the reminder engine that the main window's
// timer drives.
class Calendar_Wiring_Test : public Wiring_Fixture
{
protected:
    // Clears the reminder tick and resets the clock before the fixture deletes the windows, so a
    // later test neither runs this test's reminder nor sees its fixed time.
    void TearDown() override
    {
        Program_Life::Set_Reminder_Tick({});
        Clock::Set_Now(QDateTime());
        Wiring_Fixture::TearDown();
    }

    // Close_Window is the fixture's helper; these tests then check the main window's visibility
    // straight after it.
    void Close_Calendar() { Close_Window<Calendar_Window>(); }
};

TEST_F(Calendar_Wiring_Test, FromTheMenuTheMainWindowStaysHidden)
{
    Menu_Item("闹铃设定")->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Calendar_Window>());
    EXPECT_TRUE(Windows::Find<Calendar_Window>()->Opened_From_Menu());
    EXPECT_FALSE(m_window->isVisible());
    Close_Calendar();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Calendar_Wiring_Test, FromThePageButtonTheMainWindowComesBack)
{
    m_window->Hot_Button(3)->click();
    Control<Picture_Button>("图形按钮_日历薄")->click();
    ASSERT_TRUE(Windows::Is_Loaded<Calendar_Window>());
    EXPECT_FALSE(m_window->isVisible());
    Close_Calendar();
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Calendar_Wiring_Test, ADueAlarmOpensTheCalendarFromTheTimer)
{
    Start_Reminder_Engine();
    // The clock is set to 08:30:05, inside the minute of the alarm entry written next, so the tick
    // that follows finds that alarm due.
    Clock::Set_Now(Clock::Make(2026, 12, 14, 8, 30, 5));
    m_program->Write("DATA/TIMER_SET.DATA", "08:30%t\r\n");
    // The tick is run directly rather than waiting for the main window's timer, so the calendar is
    // loaded when this call returns.
    Program_Life::Run_Reminder_Tick();
    ASSERT_TRUE(Windows::Is_Loaded<Calendar_Window>());
    ASSERT_TRUE(m_window->isVisible());
    EXPECT_FALSE(Windows::Find<Calendar_Window>()->frameGeometry().intersects(m_window->frameGeometry()))
        << "the calendar opens beside the docked main window, not under it";
    Close_Calendar();
    EXPECT_TRUE(m_window->isVisible()); // a reminder sets no flag: closing shows the main window
}

} // namespace
