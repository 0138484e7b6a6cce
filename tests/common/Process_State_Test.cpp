#include "common/Process_State.h"

#include <gtest/gtest.h>

namespace {

TEST(Process_State_Test, ResetGivesTheInitialValuesBack)
{
    Reset_State();
    Process_State &state = State();
    state.Net_Disk_Opened_From_Menu = 1;
    state.Send_Result.Set("250 OK");
    state.Delete_Queue.push_back(3);
    Reset_State();
    const Process_State &fresh = State();
    EXPECT_EQ(fresh.Net_Disk_Opened_From_Menu, 0);
    EXPECT_EQ(fresh.Send_Result.Get(), "");
    EXPECT_TRUE(fresh.Delete_Queue.empty());
}

} // namespace
