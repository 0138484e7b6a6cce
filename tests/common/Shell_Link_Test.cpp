#include "Recording_Shell.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"

#include <gtest/gtest.h>

namespace {

using Shell_Link::Tool;

TEST(Closing_Contract_Test, EachWindowKindHandsBackAsAgreed)
{
    Reset_State();
    Recording_Shell shell;
    Process_State &state = State();

    state.Diary_Opened_From_Menu = 1;
    Shell_Link::Close_Standard(state.Diary_Opened_From_Menu);
    EXPECT_EQ(state.Diary_Opened_From_Menu, 0);
    EXPECT_EQ(shell.restored, 0);
    Shell_Link::Close_Standard(state.Diary_Opened_From_Menu);
    EXPECT_EQ(shell.restored, 1);

    struct Login_Case
    {
        int flag;
        bool tool_loaded;
        int restores;
    };
    for (Login_Case c :
         {Login_Case {1, false, 0}, Login_Case {0, false, 1}, Login_Case {1, true, 0}, Login_Case {0, true, 0}}) {
        shell.restored = 0;
        state.Login_Opened_From_Menu = c.flag;
        shell.loaded.clear();
        if (c.tool_loaded)
            shell.loaded.insert(Tool::Mail_Sender);
        Shell_Link::Close_Login();
        EXPECT_EQ(shell.restored, c.restores) << c.flag << c.tool_loaded;
        EXPECT_EQ(state.Login_Opened_From_Menu, 0);
    }

    shell.restored = 0;
    state.Quick_Start_Opened_From_Menu = 1;
    Shell_Link::Close_Catalog_Editor();
    EXPECT_EQ(state.Quick_Start_Opened_From_Menu, 0);
    EXPECT_EQ(shell.reloaded + shell.restored, 0);
    Shell_Link::Close_Catalog_Editor();
    EXPECT_EQ(shell.reloaded, 1);
    EXPECT_EQ(shell.restored, 1);

    shell.main_window_loaded = false; // no main window: nothing to show or refill
    Shell_Link::Close_Login();
    Shell_Link::Close_Catalog_Editor();
    EXPECT_EQ(shell.reloaded, 1);
    EXPECT_EQ(shell.restored, 1);
}

TEST(Closing_Contract_Test, WithoutAShellEveryRequestDoesNothing)
{
    Reset_State();
    EXPECT_FALSE(Shell_Link::Main_Window_Loaded());
    EXPECT_FALSE(Shell_Link::Open_Tool(Tool::Diary));
    EXPECT_FALSE(Shell_Link::Tool_Loaded(Tool::Diary));
    State().Login_Opened_From_Menu = 1;
    Shell_Link::Close_Login();
    Shell_Link::Close_Catalog_Editor();
    Shell_Link::Set_Mini_Window_Busy(true);
    EXPECT_EQ(State().Login_Opened_From_Menu, 0);
}

} // namespace
