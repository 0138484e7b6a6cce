#include "Temp_Program.h"

#include "app/Autostart.h"
#include "app/Process_State.h"
#include "app/Shell.h"
#include "app/Tools.h"
#include "platform/Codec.h"
#include "platform/Files.h"
#include "platform/Program.h"

#include <gtest/gtest.h>

namespace {

TEST(Process_State_Test, ResetGivesTheInitialValuesBack)
{
    Reset_State();
    Process_State &state = State();
    state.Net_Disk_Opened_From_Menu = 1;
    state.Main_Layout_Offsets[8] = 109;
    state.Last_Fired_Keys[2] = "x";
    state.Send_Result.Set("250 OK");
    state.Delete_Queue.push_back(3);
    Reset_State();
    const Process_State &fresh = State();
    EXPECT_EQ(fresh.Net_Disk_Opened_From_Menu, 0);
    EXPECT_EQ(fresh.Main_Layout_Offsets, (std::array<int, 9>{}));
    EXPECT_EQ(fresh.Last_Fired_Keys, (std::array<std::string, 3>{}));
    EXPECT_EQ(fresh.Send_Result.Get(), "");
    EXPECT_TRUE(fresh.Delete_Queue.empty());
    EXPECT_EQ(fresh.Layout_Anchor_Distances.size(), 17u);
    EXPECT_EQ(fresh.Day_Button_Clones.size(), 30u);
}

// A main window that records what the closing contract asks of it.
class Recording_Main_Window final : public Shell::Main_Window_Access
{
public:
    int restored = 0, reloaded = 0;
    QWidget *Widget() override { return nullptr; }
    void Restore() override { ++restored; }
    void Minimise() override {}
    void Tray_Event(int) override {}
    void Reload_Launcher_Trees() override { ++reloaded; }
    void Set_Reminder_Timer(int) override {}
    void Refresh_Tray_Icon() override {}
};

TEST(Closing_Contract_Test, EachWindowKindHandsBackAsAgreed)
{
    Reset_State();
    Recording_Main_Window main;
    Shell::Install_Main_Window(&main);
    Process_State &state = State();

    state.Diary_Opened_From_Menu = 1;
    Tools::Close_Standard(state.Diary_Opened_From_Menu);
    EXPECT_EQ(state.Diary_Opened_From_Menu, 0);
    EXPECT_EQ(main.restored, 0);
    Tools::Close_Standard(state.Diary_Opened_From_Menu);
    EXPECT_EQ(main.restored, 1);

    struct Login_Case { int flag; bool tool_loaded; int restores; };
    for (Login_Case c : {Login_Case{1, false, 0}, Login_Case{0, false, 1}, Login_Case{1, true, 0}, Login_Case{0, true, 0}}) {
        main.restored = 0;
        state.Login_Opened_From_Menu = c.flag;
        Tools::Close_Login(c.tool_loaded);
        EXPECT_EQ(main.restored, c.restores) << c.flag << c.tool_loaded;
        EXPECT_EQ(state.Login_Opened_From_Menu, 0);
    }

    main.restored = 0;
    state.Quick_Start_Opened_From_Menu = 1;
    Tools::Close_Catalog_Editor();
    EXPECT_EQ(state.Quick_Start_Opened_From_Menu, 0);
    EXPECT_EQ(main.reloaded + main.restored, 0);
    Tools::Close_Catalog_Editor();
    EXPECT_EQ(main.reloaded, 1);
    EXPECT_EQ(main.restored, 1);

    Shell::Remove_Main_Window(&main);
    Tools::Close_Standard(state.Diary_Opened_From_Menu); // no main window: nothing to show
    Tools::Close_Catalog_Editor();
    EXPECT_EQ(main.restored, 1);
}

TEST(Autostart_Test, ReadsBackExactlyWhatWasWritten)
{
    Temp_Program program;
    EXPECT_EQ(Autostart::Read(), "");
    for (std::string value : {G("/opt/我的 程序/build\\zanto"), std::string("/a \"b\" $HOME `x`\\zanto"), std::string("")}) {
        ASSERT_TRUE(Autostart::Write(value));
        EXPECT_EQ(Autostart::Read(), value);
    }
}

TEST(Autostart_Test, EntryRunsTheProgramOrIsDisabled)
{
    Temp_Program program;
    Autostart::Write(G("/opt/我的 程序\\zanto"));
    std::string entry = Files::Read_File(Autostart::Entry_Path());
    EXPECT_NE(entry.find("Exec=\"/opt/我的 程序/zanto\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Hidden=false\n"), std::string::npos);
    Autostart::Write("");
    entry = Files::Read_File(Autostart::Entry_Path());
    EXPECT_NE(entry.find("Hidden=true\n"), std::string::npos);
    EXPECT_EQ(entry.find("zanto\""), std::string::npos);
}

} // namespace
