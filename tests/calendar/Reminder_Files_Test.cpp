/*
 * Checks Reminder_Files: where its files lie under DATA, how lists are saved as body-plus-suffix
 * entries joined by '|' and parsed back, and how reading stops at the first NUL, at
 * Max_List_Bytes, or at once on a missing path, a directory or a pipe. It also covers memo texts
 * kept as one INI value with a marker in place of line breaks, the music and ring-once settings,
 * and List_Edit keeping every change when two processes edit one list. Each test builds its own
 * Temp_Program, so the paths point into a fresh program directory.
 */
#include "calendar/Reminder_Files.h"

#include "Process_Io.h"
#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Reminder_Files;
using Bodies = std::vector<std::string>;

TEST(Reminder_Files, PathsLieInTheDataFolder)
{
    Temp_Program program;
    EXPECT_EQ(Alarm_List_File(), program.Directory() + "/DATA/TIMER_SET.DATA");
    EXPECT_EQ(Memo_List_File(), program.Directory() + "/DATA/TIMER_FORGET.DATA");
    EXPECT_EQ(Memo_Text_File(), program.Directory() + "/DATA/TIMER_FORGET.INI");
    EXPECT_EQ(Music_Settings_File(), program.Directory() + "/DATA/Music_Set.INI");
    EXPECT_EQ(Default_Music(), program.Directory() + "/DATA/Music.mid");
}

TEST(Reminder_Files, SavesListsByteForByteAndCreatesTheFolder)
{
    Temp_Program program;
    // The suffix follows the list kind: "08:00" in an alarm list is saved as "08:00%t". A full
    // date-and-time body in a memo list gets %y.
    ASSERT_TRUE(Save_List_File({"08:00", "12:00"}, Alarm_List, Alarm_List_File()));
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "08:00%t|12:00%t");
    EXPECT_EQ(Load_List_File(Alarm_List_File()), (Bodies {"08:00", "12:00"}));

    ASSERT_TRUE(Save_List_File({"2006-03-07-08:05"}, Memo_List, Memo_List_File()));
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2006-03-07-08:05%y");

    // An empty list still writes the file, with zero bytes, rather than leaving it missing.
    ASSERT_TRUE(Save_List_File({}, Alarm_List, Alarm_List_File()));
    EXPECT_TRUE(Files::Exists(Alarm_List_File()));
    EXPECT_EQ(Files::Size(Alarm_List_File()), 0);
    EXPECT_TRUE(Load_List_File(Alarm_List_File()).empty());
}

TEST(Reminder_Files, ParsesEveryShapeOfListText)
{
    struct Case
    {
        std::string text;
        Bodies bodies;
    };
    // Blank text, lone separators and pieces with no colon give nothing, and empty pieces between
    // separators are skipped. A piece with a colon yields a body even without a % suffix, and the
    // suffix is dropped in either case.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"08:00%t", {"08:00"}},
        {"|12:00%t", {"12:00"}},
        {"12:00%t|", {"12:00"}},
        {"08:00%t||12:00%t", {"08:00", "12:00"}},
        {"|", {}},
        {"no colon at all", {}},
        {"ab:cd", {"ab:"}},
        {"x|ab:cd|08:00%T", {"ab:", "08:00"}},
        {":", {""}},
        {"2006-03-07-08:05%y|03-07-08:05%m", {"2006-03-07-08:05", "03-07-08:05"}},
        {G("中:文%t"), {G("中:文")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Parse_List_Text(c.text), c.bodies) << c.text;
}

TEST(Reminder_Files, ReadsUpToTheFirstNulAndNothingFromAMissingFile)
{
    Temp_Program program;
    // The 24 bytes hold a NUL after the fifteenth, so only the two entries before it are read.
    program.Write("DATA/TIMER_SET.DATA", std::string("08:00%t|12:00%t\0|13:00%t", 24));
    EXPECT_EQ(Read_List_Text(Alarm_List_File()), "08:00%t|12:00%t");
    EXPECT_EQ(Load_List_File(Alarm_List_File()), (Bodies {"08:00", "12:00"}));
    EXPECT_EQ(Read_List_Text(program.Path("DATA/none")), "");
    EXPECT_EQ(Read_List_Text(program.Path("DATA")), "");
    // A FIFO with no writer: the read must not block waiting for one.
    ASSERT_EQ(::mkfifo(Files::Native_Path(program.Path("DATA/pipe")).c_str(), 0600), 0);
    EXPECT_EQ(Read_List_Text(program.Path("DATA/pipe")), "") << "returns at once, not waiting for a writer";
}

// A huge or binary list file must neither hang a reader nor take unbounded memory: only its
// head is read.
TEST(Reminder_Files, ReadsOnlyTheHeadOfAHugeFile)
{
    Temp_Program program;
    std::string huge;
    // Each entry is 8 bytes, so the file is at least four times the read limit.
    while (huge.size() < 4 * Max_List_Bytes)
        huge += "08:00%t|";
    program.Write("DATA/TIMER_SET.DATA", huge);
    // Process_Io counts the bytes this process has read, so the difference bounds how much of the
    // file was touched.
    const long long read_before = Process_Io::Bytes_Read();
    std::string text = Read_List_Text(Alarm_List_File());
    const long long read = Process_Io::Bytes_Read() - read_before;
    EXPECT_EQ(text.size(), Max_List_Bytes);
    EXPECT_GE(read, static_cast<long long>(Max_List_Bytes));
    EXPECT_LT(read, static_cast<long long>(Max_List_Bytes + 1024 * 1024)) << "read beyond the head";
    // Whole entries only fit in the head if Max_List_Bytes is a multiple of 8, which this count
    // relies on.
    EXPECT_EQ(Parse_List_Text(text).size(), Max_List_Bytes / 8);
}

TEST(Reminder_Files, StoresMemoTextsAsOneIniValue)
{
    Temp_Program program;
    ASSERT_TRUE(Write_Memo_Text("2006-03-07-08:05", "a\r\nb"));
    // In the INI file, the CR LF between "a" and "b" is stored as a marker string, keeping the
    // value on one line.
    EXPECT_NE(program.Read("DATA/TIMER_FORGET.INI").find("2006-03-07-08:05=a" + G("ん") + "b"), std::string::npos);
    EXPECT_EQ(Read_Memo_Text("2006-03-07-08:05"), "a\r\nb");

    // A stored marker is a line break, as in every older file.
    ASSERT_TRUE(Ini::Write(Memo_Text_File(), "Timer_Forget", "2006-03-07-09:00", G("早ん晚")));
    EXPECT_EQ(Read_Memo_Text("2006-03-07-09:00"), G("早") + "\r\n" + G("晚"));

    // Lone line ends must not split the value over several INI lines.
    ASSERT_TRUE(Write_Memo_Text("2006-03-07-10:00", "x\ny\rz"));
    EXPECT_EQ(Read_Memo_Text("2006-03-07-10:00"), "x\r\ny\r\nz");
    EXPECT_EQ(Read_Memo_Text("2006-03-07-08:05"), "a\r\nb");

    ASSERT_TRUE(Delete_Memo_Text("2006-03-07-08:05"));
    EXPECT_EQ(Read_Memo_Text("2006-03-07-08:05"), "");
    EXPECT_EQ(Read_Memo_Text("2999-01-01-00:00"), "");
}

// With no settings file, both music kinds fall back to Default_Music and ring-once reads false.
TEST(Reminder_Files, MusicSettingsDefaultsAndRingOnce)
{
    Temp_Program program;
    EXPECT_EQ(Read_Music_Path(0), program.Directory() + "/DATA/Music.mid");
    EXPECT_EQ(Read_Music_Path(1), program.Directory() + "/DATA/Music.mid");
    EXPECT_FALSE(Read_Ring_Once());

    // Keys outside any section are no settings.
    program.Write("DATA/Music_Set.INI", "Timer_Set=/x.mp3\r\nTimer_Set_Once=1\r\n");
    EXPECT_EQ(Read_Music_Path(0), Default_Music());
    EXPECT_FALSE(Read_Ring_Once());

    ASSERT_TRUE(Write_Music_Path(0, "/music/alarm.MP3"));
    ASSERT_TRUE(Write_Music_Path(1, "/music/memo.wav"));
    EXPECT_EQ(Read_Music_Path(0), "/music/alarm.MP3");
    // Kind 7 reads the path written for kind 1.
    EXPECT_EQ(Read_Music_Path(7), "/music/memo.wav");

    // Only the exact value "1" turns ring-once on; near misses such as "01", " 1x" or "true" do
    // not.
    for (const char *value : {"true", "01", "", " 1x", "0"}) {
        Ini::Write(Music_Settings_File(), "Music", "Timer_Set_Once", std::string_view(value));
        EXPECT_FALSE(Read_Ring_Once()) << value;
    }
    ASSERT_TRUE(Write_Ring_Once(true));
    EXPECT_EQ(Ini::Read(Music_Settings_File(), "Music", "Timer_Set_Once"), "1");
    EXPECT_TRUE(Read_Ring_Once());
    ASSERT_TRUE(Write_Ring_Once(false));
    EXPECT_EQ(Ini::Read(Music_Settings_File(), "Music", "Timer_Set_Once"), "0");
}

// A memo text comes back as typed, whatever it holds.
TEST(Reminder_Files, MemoTextsComeBackAsTyped)
{
    Temp_Program program;
    // Each text must come back as written, both through the INI file and through the value
    // conversion alone. The list includes the marker itself, runs of control bytes, a trailing
    // line break and the empty string.
    const std::string texts[] = {
        "  two blanks before and after  ",
        "\t",
        G("ん"),
        G("みんな") + "\r\n" + G("ん") + "\r\n",
        "\x01" + G("ん") + "\x01\x01",
        "\"quoted\"",
        "\xa4" + G("ん"), // a character ending in the marker's first byte
        "",
    };
    for (const std::string &text : texts) {
        ASSERT_TRUE(Write_Memo_Text("2026-01-01-08:00", text));
        EXPECT_EQ(Read_Memo_Text("2026-01-01-08:00"), text) << text;
        EXPECT_EQ(Memo_Text_From_Value(Memo_Text_To_Value(text)), text) << text;
    }
}

// Two running copies changing one list at the same time: every change is kept.
TEST(Reminder_Files, TwoProcessesChangingOneListLoseNothing)
{
    Temp_Program program;
    pid_t children[2];
    // Each child appends 100 distinct entries, opening and saving its own List_Edit each time.
    // _exit leaves the child without running the test framework's exit handlers. A total of 200
    // entries means no save overwrote the other process's change.
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            for (int i = 0; i < 100; ++i) {
                List_Edit edit(Alarm_List_File());
                edit.Append(std::to_string(copy) + ":" + std::to_string(100 + i) + "%t");
                if (!edit.Save())
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Load_List_File(Alarm_List_File()).size(), 200u);
}
