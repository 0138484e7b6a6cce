/*
 * Checks that, once the tool loaders are registered, clicking the calendar's 写日记 button minimises
 * the calendar, loads one Diary_Window, marks the diary loaded in Shell_Link, and leaves the diary
 * not opened from the menu. The clock and dialog script are set first and reset last.
 */
#include "Temp_Program.h"
#include "Window_Test.h"
#include "app/Tool_Loaders.h"
#include "calendar/Calendar_Window.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "diary/Diary_Window.h"
#include "platform/core/Clock.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

// The diary as the shell opens it: registered once, reached from the calendar's 写日记.
TEST(Diary_Wiring, TheCalendarsWriteDiaryButtonOpensTheDiary)
{
    Temp_Program program;
    Dialog_Script::Enable();
    // The clock is pinned to one fixed moment so the run does not depend on today's date;
    // Set_Now({}) at the end releases it.
    Clock::Set_Now(Clock::Make(2024, 5, 7, 10, 0, 0));
    Register_Tool_Loaders();
    Calendar_Window *calendar = Windows::Load<Calendar_Window>();
    ASSERT_NE(calendar, nullptr);
    calendar->findChild<QPushButton *>(QStringLiteral("按钮_写日记"))->click();
    EXPECT_TRUE(calendar->Is_Minimised());
    EXPECT_TRUE(Windows::Is_Loaded<Diary_Window>());
    EXPECT_TRUE(Shell_Link::Tool_Loaded(Shell_Link::Tool::Diary));
    EXPECT_FALSE(Windows::Find<Diary_Window>()->Opened_From_Menu());
    // The diary is destroyed before the calendar is closed, and the clock and dialog script are
    // reset only after both windows are gone.
    Windows::Destroy<Diary_Window>();
    Close_Window<Calendar_Window>();
    Clock::Set_Now({});
    Dialog_Script::Enable(false);
}
