#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

TEST(Clock, SetClockAndCalendarParts)
{
    Clock::Set_Now(Clock::Make(2024, 2, 10, 23, 59, 30));
    QDateTime now = Clock::Now();
    EXPECT_EQ(Clock::Year(now), 2024);
    EXPECT_EQ(Clock::Weekday(now), 7) << "2024-02-10 is a Saturday";
    Clock::Advance(30);
    EXPECT_EQ(Clock::Day(Clock::Now()), 11);
    EXPECT_EQ(Clock::Weekday(Clock::Now()), 1) << "Sunday is 1";
    Clock::Set_Now({});
    EXPECT_GE(Clock::Year(Clock::Now()), 2024);

    EXPECT_EQ(Clock::Days_In_Month(2024, 2), 29);
    EXPECT_EQ(Clock::Days_In_Month(2023, 2), 28);
    EXPECT_EQ(Clock::Days_In_Month(2023, 13), 0);
    EXPECT_FALSE(Clock::Make(2023, 2, 29).isValid());
}

TEST(Clock, TextToDateTime)
{
    EXPECT_EQ(Clock::From_Text("2024-3-5"), Clock::Make(2024, 3, 5));
    EXPECT_EQ(Clock::From_Text("2024/03/05 7:08:09"), Clock::Make(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(Clock::From_Text(G("2024年3月5日")), Clock::Make(2024, 3, 5));
    EXPECT_FALSE(Clock::From_Text("2024-02-30").isValid());
    EXPECT_FALSE(Clock::From_Text("hello").isValid());
}

TEST(Program, RunsCommandLinesWithoutAShell)
{
    Temp_Program program;
    EXPECT_EQ(Program::Split_Command_Line("a 'b c' \"d \\\"e\" f\\ g"),
              (std::vector<std::string> {"a", "b c", "d \"e", "f g"}));
    for (const auto &[line, error] :
         {std::pair {"a 'open", "a ' quote is left open"}, {"a \"open", "a \" quote is left open"}}) {
        std::string why;
        EXPECT_EQ(Program::Split_Command_Line(line, &why), std::nullopt) << line;
        EXPECT_EQ(why, error);
    }

    std::string marker = program.Path("ran");
    EXPECT_TRUE(Program::Run("/bin/sh -c 'echo x > \"$0\"' " + Codec::To_Utf8(marker), true));
    EXPECT_TRUE(Files::Exists(marker));
    EXPECT_FALSE(Program::Run("/no/such/program", true));
    EXPECT_FALSE(Program::Run("", false));
    // A separator inside the text is not a shell operator.
    EXPECT_TRUE(Program::Run("/bin/echo safe; touch " + Codec::To_Utf8(program.Path("injected")), true));
    EXPECT_FALSE(Files::Exists(program.Path("injected")));
}

TEST(Program, FoldersCanBeSetByTests)
{
    {
        Temp_Program program;
        EXPECT_EQ(Program::Directory(), program.Directory());
        EXPECT_NE(Program::Temp_Directory().find("temp"), std::string::npos);
    }
    EXPECT_FALSE(Program::Directory().empty());
    EXPECT_NE(Program::Directory().back(), '/');
}
