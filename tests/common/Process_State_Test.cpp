/*
 * Checks that Reset_State puts the shared Process_State returned by State() back to its initial
 * values after fields were changed.
 */
#include "common/Process_State.h"

#include <gtest/gtest.h>

namespace {

TEST(Process_State_Test, ResetGivesTheInitialValuesBack)
{
    // Reset first, so values left by earlier tests in the same process play no part.
    Reset_State();
    Process_State &state = State();
    state.Login_Target = 1;
    state.Registry_Backup_Mode = 64;
    state.Quick_Start_File_Path.Set("a.exe");
    Reset_State();
    const Process_State &fresh = State();
    EXPECT_EQ(fresh.Login_Target, 0);
    EXPECT_EQ(fresh.Registry_Backup_Mode, 0);
    EXPECT_TRUE(fresh.Quick_Start_File_Path.Get().empty());
}

} // namespace
