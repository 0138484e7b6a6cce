// The tool windows on a real X server with a window manager (run under xvfb-run): each opens
// shown, not minimised and active, every time.
#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "Window_Test.h"

#include "common/Process_State.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "sysutils/Cd_Drive_Window.h"
#include "sysutils/Database_Browser_Window.h"
#include "sysutils/Process_Window.h"
#include "sysutils/Registry_Backup_Window.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Each window is loaded, checked and closed twenty times in a row, so a state that shows only on a
// later opening is caught too, with the round number in every message.
template <class W>
void Open_Twenty_Times(const char *name)
{
    for (int round = 0; round < 20; ++round) {
        W *window = Windows::Load<W>();
        ASSERT_NE(window, nullptr) << name;
        // Waits up to 60 s for the window manager to make it active. Qt's own minimised flag and
        // the window's Is_Minimised are then checked separately.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 60000)) << name << ", round " << round;
        EXPECT_TRUE(window->windowHandle() && window->windowHandle()->isExposed()) << name << ", round " << round;
        EXPECT_FALSE(window->isMinimized()) << name << ", round " << round;
        EXPECT_FALSE(window->Is_Minimised()) << name << ", round " << round;
        Close_Window<W>();
    }
}

TEST(Tool_Windows_Screen_Test, EachOpensShownAndActiveEveryTime)
{
    Temp_Program program;
    Recording_Shell shell;
    Dialog_Script::Enable(true);
    // Registry_Backup_Mode is set to 0 before any window loads, so the settings backup window
    // opens from the same state on every round.
    State().Registry_Backup_Mode = 0;
    Open_Twenty_Times<Database_Browser_Window>("database browser");
    Open_Twenty_Times<Process_Window>("process manager");
    Open_Twenty_Times<Cd_Drive_Window>("CD tool");
    Open_Twenty_Times<Registry_Backup_Window>("settings backup");
    Dialog_Script::Enable(false);
}

} // namespace
