#include "common/Process_State.h"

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

} // namespace
