/*
 * Checks the closing contract between windows and the shell, using the restored and reloaded
 * counters of a Recording_Shell. Close_Standard, Close_Login and Close_Catalog_Editor restore the
 * main window only for a window not opened from the menu. Close_Catalog_Editor also reloads it. A
 * loaded Mail_Sender, or no main window, suppresses this. Opening keeps the from-menu flag once it
 * is set, and with no Recording_Shell alive every query answers false and every call does nothing.
 */
#include "Recording_Shell.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"

#include <gtest/gtest.h>

namespace {

using Shell_Link::Tool;

// Builds an Opening that has kept one request with the given from_menu flag, as a window opened
// that way would hold when it closes.
Shell_Link::Opening Opened(bool from_menu)
{
    Shell_Link::Open_Request request;
    request.from_menu = from_menu;
    Shell_Link::Opening opening;
    opening.Keep(request);
    return opening;
}

TEST(Closing_Contract_Test, EachWindowKindHandsBackAsAgreed)
{
    Reset_State();
    Recording_Shell shell;

    Shell_Link::Close_Standard(Opened(true));
    EXPECT_EQ(shell.restored, 0);
    Shell_Link::Close_Standard(Opened(false));
    EXPECT_EQ(shell.restored, 1);

    struct Login_Case
    {
        bool from_menu;
        bool tool_loaded;
        int restores;
    };
    // Close_Login restores only when the window was not opened from the menu and Mail_Sender is
    // not loaded, so of the four combinations only {false, false} gives 1.
    for (Login_Case c : {Login_Case {true, false, 0}, Login_Case {false, false, 1}, Login_Case {true, true, 0},
                         Login_Case {false, true, 0}}) {
        shell.restored = 0;
        shell.loaded.clear();
        if (c.tool_loaded)
            shell.loaded.insert(Tool::Mail_Sender);
        Shell_Link::Close_Login(Opened(c.from_menu));
        EXPECT_EQ(shell.restored, c.restores) << c.from_menu << c.tool_loaded;
    }

    shell.restored = 0;
    Shell_Link::Close_Catalog_Editor(Opened(true));
    // Opened from the menu, the catalog editor neither reloads nor restores.
    EXPECT_EQ(shell.reloaded + shell.restored, 0);
    Shell_Link::Close_Catalog_Editor(Opened(false));
    EXPECT_EQ(shell.reloaded, 1);
    EXPECT_EQ(shell.restored, 1);

    shell.main_window_loaded = false; // no main window: nothing to show or refill
    Shell_Link::Close_Login(Opened(false));
    Shell_Link::Close_Catalog_Editor(Opened(false));
    // Both counters are still 1 from the previous step, so neither close had any effect.
    EXPECT_EQ(shell.reloaded, 1);
    EXPECT_EQ(shell.restored, 1);
}

TEST(Closing_Contract_Test, AWindowOpenedFromTheMenuStaysSoUntilItCloses)
{
    Shell_Link::Opening opening;
    EXPECT_FALSE(opening.From_Menu());
    Shell_Link::Open_Request from_menu;
    from_menu.from_menu = true;
    from_menu.target_from_menu = true;
    opening.Keep(from_menu);
    // Keeping an empty request later does not clear a from_menu that was set earlier.
    opening.Keep({}); // opened again from a button
    EXPECT_TRUE(opening.From_Menu());
    EXPECT_TRUE(opening.Target_Request().from_menu);
    // Target_Request follows target_from_menu rather than from_menu: Opened(true) sets only
    // from_menu, so its target request is not from the menu.
    EXPECT_FALSE(Opened(true).Target_Request().from_menu);
}

TEST(Closing_Contract_Test, WithoutAShellEveryRequestDoesNothing)
{
    // No Recording_Shell exists here, so each call must return without effect and without
    // crashing.
    Reset_State();
    EXPECT_FALSE(Shell_Link::Main_Window_Loaded());
    EXPECT_FALSE(Shell_Link::Open_Tool(Tool::Diary));
    EXPECT_FALSE(Shell_Link::Tool_Loaded(Tool::Diary));
    Shell_Link::Close_Login(Opened(false));
    Shell_Link::Close_Catalog_Editor(Opened(false));
    Shell_Link::Set_Mini_Window_Busy(true);
}

} // namespace
