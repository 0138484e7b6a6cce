/*
 * Drives the reminder engine one timer tick at a time against a clock the test sets, with a host
 * that records every call, and checks which alarms and memos fire, when, with which note, and what
 * the alarm list holds at that moment. Each fixture test starts from Reset_State at 08:04:58 in a
 * Temp_Program and writes the list files directly. Tick runs the engine and only then moves the
 * clock one second. The key test checks the three match keys built for one moment.
 */
#include "calendar/Reminder_Engine.h"

#include "Temp_Program.h"
#include "calendar/Reminder_Files.h"
#include "common/Process_State.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Ini.h"

#include <gtest/gtest.h>

namespace {

// One call to Show_Reminder as the host saw it.
struct Shown
{
    int mode;
    std::string note;
    std::string alarm_file; // the alarm file as the calendar window would load it
};

class Recording_Host : public Reminder_Host
{
public:
    // The alarm file is read at the moment the host is told, so a test can see whether a ring-once
    // deletion happened before the window would load the list.
    void Show_Reminder(int mode, const std::string &memo_note) override
    {
        shown.push_back({mode, memo_note, Reminder_Files::Read_List_Text(Reminder_Files::Alarm_List_File())});
    }
    void Set_Tray_Icon_Again() override { ++tray_sets; }
    void Raise_Mini_Window() override { ++raises; }

    std::vector<Shown> shown;
    int tray_sets = 0;
    int raises = 0;
};

class Reminder_Engine_Test : public ::testing::Test
{
protected:
    // Reset_State runs first so that nothing from an earlier test is carried in. The clock starts
    // two seconds before 08:05, so the first two ticks stay in minute 08:04.
    void SetUp() override
    {
        Reset_State();
        Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 4, 58));
    }
    // An empty moment is handed back so the fixed time set in SetUp is not carried into other
    // tests.
    void TearDown() override { Clock::Set_Now({}); }

    // The engine runs before the clock moves, so the first tick of a test sees exactly the moment
    // the test set just before.
    void Tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            engine.On_Timer_Tick();
            Clock::Advance(1);
        }
    }

    Temp_Program program;
    Recording_Host host;
    // Declared after host, so the host exists when the engine is built and outlives it.
    Reminder_Engine engine {host};
};

} // namespace

TEST(Reminder_Engine_Keys, KeysOfAMinute)
{
    struct Case
    {
        QDateTime moment;
        Reminder_Engine::Minute_Keys keys;
    };
    // The year is written without padding (999 stays 999), while month, day, hour and minute
    // always take two digits.
    const Case cases[] = {
        {Clock::Make(2006, 3, 7, 8, 5, 30), {"08:05%t", "03-07-08:05%m", "2006-03-07-08:05%y"}},
        {Clock::Make(2024, 12, 31, 23, 59, 59), {"23:59%t", "12-31-23:59%m", "2024-12-31-23:59%y"}},
        {Clock::Make(2025, 1, 1, 0, 0, 0), {"00:00%t", "01-01-00:00%m", "2025-01-01-00:00%y"}},
        {Clock::Make(999, 10, 9, 7, 6, 0), {"07:06%t", "10-09-07:06%m", "999-10-09-07:06%y"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reminder_Engine::Keys_Of(c.moment), c.keys) << c.keys[2];
}

// From 08:04:58, two ticks stay in 08:04 and the next sixty cover the whole of 08:05, which shows
// the alarm exactly once.
TEST_F(Reminder_Engine_Test, AnAlarmRingsOnceInItsMinuteAndAgainTheNextDay)
{
    program.Write("DATA/TIMER_SET.DATA", "12:00%t|08:05%t");
    Tick(2);
    EXPECT_TRUE(host.shown.empty());
    Tick(60); // 08:05:00 .. 08:05:59
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].mode, Reminder_Engine::Alarm_Fired);
    // Ten more ticks, into 08:06, add nothing.
    Tick(10);
    EXPECT_EQ(host.shown.size(), 1u);

    // The same time on the next day rings again.
    Clock::Set_Now(Clock::Make(2006, 3, 8, 8, 5, 0));
    Tick();
    EXPECT_EQ(host.shown.size(), 2u);
}

TEST_F(Reminder_Engine_Test, AMemoDueWithAnAlarmFollowsOnTheNextTick)
{
    program.Write("DATA/TIMER_SET.DATA", "08:05%t");
    program.Write("DATA/TIMER_FORGET.DATA", "2006-03-07-08:05%y");
    Reminder_Files::Write_Memo_Text("2006-03-07-08:05", "a\r\nb");
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    // The alarm and the memo are due in the same minute. The alarm is shown first with an empty
    // note, and the memo follows on a later tick within these three, with its stored text after
    // the note prefix.
    Tick(3);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].mode, Reminder_Engine::Alarm_Fired);
    EXPECT_EQ(host.shown[0].note, "");
    EXPECT_EQ(host.shown[1].mode, Reminder_Engine::Memo_Fired);
    EXPECT_EQ(host.shown[1].note, G("    提示说明:") + "a\r\nb");
}

TEST_F(Reminder_Engine_Test, MatchesEveryKindInBothFilesIgnoringCase)
{
    struct Case
    {
        const char *alarms;
        const char *memos;
        int mode;
    };
    // Suffixes match in either case, and both lists accept every kind. The last two cases show no
    // match for a wrong minute, month-day or year, for the unknown suffix %x, or for a memo entry
    // without a suffix.
    const Case cases[] = {
        {"08:05%T", "", Reminder_Engine::Alarm_Fired},
        {"03-07-08:05%m", "", Reminder_Engine::Alarm_Fired},
        {"2006-03-07-08:05%y", "", Reminder_Engine::Alarm_Fired},
        {"", "03-07-08:05%M", Reminder_Engine::Memo_Fired},
        {"", "08:05%t", Reminder_Engine::Memo_Fired},
        {"2006-03-07-08:06%y|03-08-08:05%m|08:04%t", "2007-03-07-08:05%y", 0},
        {"08:05%x", "2006-03-07-08:05", 0},
    };
    for (const auto &c : cases) {
        // A new host and engine for each case, so each case starts with nothing shown and with no
        // engine state left from the case before.
        Recording_Host fresh_host;
        Reminder_Engine fresh {fresh_host};
        program.Write("DATA/TIMER_SET.DATA", c.alarms);
        program.Write("DATA/TIMER_FORGET.DATA", c.memos);
        Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
        fresh.On_Timer_Tick();
        ASSERT_EQ(fresh_host.shown.size(), c.mode ? 1u : 0u) << c.alarms << " / " << c.memos;
        if (c.mode) {
            EXPECT_EQ(fresh_host.shown[0].mode, c.mode) << c.alarms << " / " << c.memos;
        }
    }
}

TEST_F(Reminder_Engine_Test, AYearlyMemoReadsItsTextUnderItsOwnBody)
{
    // A yearly entry's text is stored under its body "03-07-08:05", and the engine reads it from
    // there.
    program.Write("DATA/TIMER_FORGET.DATA", "03-07-08:05%m");
    Reminder_Files::Write_Memo_Text("03-07-08:05", G("生日"));
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    Tick();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].note, G("    提示说明:生日"));
}

TEST_F(Reminder_Engine_Test, AMemoWithoutTextShowsThePrefixAlone)
{
    // With no stored text the note is the prefix alone, not an empty string.
    program.Write("DATA/TIMER_FORGET.DATA", "2006-03-07-08:05%y");
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    Tick();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].note, G("    提示说明:"));
}

TEST_F(Reminder_Engine_Test, RingOnceDeletesTheFiredAlarmBeforeTheWindowLoads)
{
    struct Case
    {
        const char *ring_once;
        const char *before;
        const char *after;
    };
    // With ring-once set to exactly "1", every entry equal to the fired alarm is removed, in
    // either case of suffix. A first or last entry leaves an empty slot at that end, and a middle
    // one leaves none. "0" and "true" leave the list as it was.
    const Case cases[] = {
        {"1", "08:05%t|12:00%t", "|12:00%t"},
        {"1", "12:00%t|08:05%t", "12:00%t|"},
        {"1", "08:05%t|08:05%T", "|"},
        {"1", "07:00%t|08:05%t|12:00%t", "07:00%t|12:00%t"},
        {"0", "08:05%t|12:00%t", "08:05%t|12:00%t"},
        {"true", "08:05%t|12:00%t", "08:05%t|12:00%t"},
    };
    for (const auto &c : cases) {
        Recording_Host fresh_host;
        Reminder_Engine fresh {fresh_host};
        program.Write("DATA/TIMER_SET.DATA", c.before);
        Ini::Write(Reminder_Files::Music_Settings_File(), "Music", "Timer_Set_Once", std::string_view(c.ring_once));
        Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
        fresh.On_Timer_Tick();
        ASSERT_EQ(fresh_host.shown.size(), 1u) << c.before;
        // alarm_file was captured inside Show_Reminder, so this proves the file changed before the
        // host was told.
        EXPECT_EQ(fresh_host.shown[0].alarm_file, c.after) << c.before;
        // The file on disk must parse to the same bodies as the expected text.
        EXPECT_EQ(Reminder_Files::Load_List_File(Reminder_Files::Alarm_List_File()),
                  Reminder_Files::Parse_List_Text(c.after));
    }
}

TEST_F(Reminder_Engine_Test, NoCatchUpForAMinuteWithoutTicks)
{
    program.Write("DATA/TIMER_SET.DATA", "08:05%t");
    // The only tick falls in 08:04. The clock then jumps to 08:06:00, and minute 08:05, which
    // never saw a tick, is not made up.
    Tick();
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 6, 0));
    Tick(5);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(Reminder_Engine_Test, BadOrMissingFilesShowNothing)
{
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    Tick(); // no DATA folder at all
    // The first value has NUL bytes before its entry, so reading stops before 08:05%t. The others
    // are 100,000 separators, suffixes and colons with no bodies, and 5,000 copies of one high
    // byte; none may show a reminder.
    for (std::string bad : {std::string("\0\0\0 08:05%t", 11), std::string(100000, '|'), std::string("%t%y%m::::||"),
                            std::string(5000, '\xA4')}) {
        program.Write("DATA/TIMER_SET.DATA", bad);
        program.Write("DATA/TIMER_FORGET.DATA", bad);
        Tick();
    }
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(Reminder_Engine_Test, TrayIconEverySixtiethTickAndMiniWindowEveryTick)
{
    program.Write("DATA/TIMER_SET.DATA", "08:05%t");
    // From 08:04:58, the sixtieth tick sets the tray icon again, and the alarm at 08:05 falls
    // among these ticks. The mini window is raised on every tick, 120 times over the 120 ticks.
    Tick(59);
    EXPECT_EQ(host.tray_sets, 0);
    Tick();
    EXPECT_EQ(host.tray_sets, 1);
    EXPECT_EQ(host.shown.size(), 1u); // the alarm in between does not disturb the count
    Tick(60);
    EXPECT_EQ(host.tray_sets, 2);
    EXPECT_EQ(host.raises, 120);
}
