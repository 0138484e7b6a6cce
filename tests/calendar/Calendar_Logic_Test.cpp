/*
 * Checks the pure calendar helpers with fixed inputs and expected values, and no window: the month
 * grid's button places and which days are shown, day colours, wrapping steps, clock hand ends and
 * the time text. It also covers the date description line, parsing of the year, month and day
 * fields, the alarm and memo hour and minute checks, the alarm and memo record bodies, and MP3
 * path matching. Each expected number is a pixel place, a colour or a text that the window code
 * relies on.
 */
#include "calendar/Calendar_Logic.h"

#include "platform/core/Codec.h"

#include <gtest/gtest.h>

using namespace Calendar_Logic;

TEST(Calendar_Logic, GridOfAMonthStartingOnSunday)
{
    // The grid is indexed by day minus one, so index 30 is the 31st. Every month yields entries
    // for all 31 days, and days past the month's end are only marked as not shown.
    auto grid = Month_Grid(2024, 9); // 1 September 2024 is a Sunday; 30 days
    // The first day's place sets the origin: the column left starts at 2 and the first row top at
    // 29.
    EXPECT_EQ(grid[0].left, 2);
    EXPECT_EQ(grid[0].top, 29);
    EXPECT_EQ(grid[6].left, 338); // the 7th, Saturday
    EXPECT_EQ(grid[7].left, 2);
    // The 8th wraps to the next row: 74 - 29 gives a row step of 45 pixels, while the 338 of the
    // 7th gives a column step of 56 from 2.
    EXPECT_EQ(grid[7].top, 74);
    EXPECT_TRUE(grid[29].shown);
    EXPECT_FALSE(grid[30].shown);
}

TEST(Calendar_Logic, GridOfAMonthStartingOnSaturdayFillsSixRows)
{
    auto grid = Month_Grid(2025, 3); // 1 March 2025 is a Saturday; 31 days
    EXPECT_EQ(grid[0].left, 338);
    EXPECT_EQ(grid[0].top, 29);
    EXPECT_EQ(grid[1].left, 2);
    EXPECT_EQ(grid[1].top, 74);
    // The sixth row's top follows from the row step: 29 + 5 × 45 = 254. The column is the second
    // one, 2 + 56 = 58.
    EXPECT_EQ(grid[30].top, 254); // the 31st, Monday of the sixth row
    EXPECT_EQ(grid[30].left, 58);
    // The last row must end by 301, so 254 plus the button height must stay within that height.
    EXPECT_LE(grid[30].top + Day_Button_Height, 301);
    const int lefts[7] = {2, 58, 114, 170, 226, 282, 338};
    // The weekday runs from 1 to 7 and picks the column, so every shown or hidden day's left must
    // come from this table.
    for (const auto &place : grid)
        EXPECT_EQ(place.left, lefts[place.weekday - 1]);
}

TEST(Calendar_Logic, ShortMonthsHideTheirMissingDays)
{
    struct Case
    {
        int year, month, days;
    };
    // February is covered in a common and a leap year, next to a 30-day and a 31-day month, so
    // each length of month is checked day by day.
    for (Case c : {Case {2023, 2, 28}, Case {2024, 2, 29}, Case {2024, 4, 30}, Case {2024, 12, 31}}) {
        auto grid = Month_Grid(c.year, c.month);
        for (int d = 1; d <= 31; ++d)
            EXPECT_EQ(grid[size_t(d - 1)].shown, d <= c.days) << c.year << "-" << c.month << " day " << d;
    }
    // Month numbers out of 1..12 give a grid with no day shown rather than a failure.
    for (int bad_month : {0, 13})
        for (const auto &place : Month_Grid(2024, bad_month))
            EXPECT_FALSE(place.shown);
}

TEST(Calendar_Logic, DayColours)
{
    // The first argument is the weekday, as in the grid (1 is the first column), and the second
    // says whether the day is the selected one.
    auto sunday = Colours_Of_Day(1, false), tuesday = Colours_Of_Day(3, false), selected = Colours_Of_Day(7, true);
    EXPECT_EQ(sunday.text[0], QColor(255, 0, 0));
    EXPECT_EQ(tuesday.text[1], QColor(0, 0, 0));
    EXPECT_EQ(tuesday.face[0], QColor(255, 255, 255));
    EXPECT_EQ(selected.text[0], QColor(128, 0, 0));
    EXPECT_EQ(selected.text[1], QColor(255, 0, 0)); // the second stays the weekend colour
    EXPECT_EQ(selected.text[2], QColor(128, 0, 0));
    EXPECT_EQ(selected.face[1], QColor(255, 128, 0));
}

TEST(Calendar_Logic, StepsWrapWithinTheirBounds)
{
    struct Case
    {
        double value;
        int step, max, min, result;
    };
    // Each row is value, step, max, min and expected result. A step past max wraps to min and one
    // below min wraps to max. With max and min both 0 no wrapping applies (2024 - 1 gives 2023, 0
    // - 1 gives -1). Fractions truncate toward zero before the step: 7.9 + 1 gives 8 and -3.5 + 1
    // gives -2. A value too large for an int counts as 0, so 1e300 + 1 gives 1.
    const Case cases[] = {
        {1, -1, 30, 1, 30}, {30, 1, 30, 1, 1},  {12, 1, 12, 1, 1},   {1, -1, 12, 1, 12},
        {5, 1, 12, 1, 6},   {23, 1, 23, 0, 0},  {0, -1, 59, 0, 59},  {2024, -1, 0, 0, 2023},
        {0, -1, 0, 0, -1},  {7.9, 1, 12, 1, 8}, {-3.5, 1, 0, 0, -2}, {1e300, 1, 0, 0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Step_Value(c.value, c.step, c.max, c.min), c.result) << c.value << " " << c.step;
}

TEST(Calendar_Logic, ClockHands)
{
    struct Case
    {
        int h, m, s;
        QPoint hour, minute, second;
        const char *text;
    };
    // Hand ends are pixel points on the clock face. The time text pads each part to two digits and
    // separates them with " : ".
    const Case cases[] = {
        {3, 0, 0, {131, 95}, {96, 48}, {96, 35}, "03 : 00 : 00"},
        {15, 0, 0, {130, 94}, {96, 48}, {96, 35}, "15 : 00 : 00"}, // 6.28 for a turn: not quite back
        {9, 30, 0, {61, 87}, {96, 141}, {96, 35}, "09 : 30 : 00"},
    };
    for (const auto &c : cases) {
        Clock_Hands hands = Hands_At(c.h, c.m, c.s);
        EXPECT_EQ(hands.hour, c.hour) << c.text;
        EXPECT_EQ(hands.minute, c.minute) << c.text;
        EXPECT_EQ(hands.second, c.second) << c.text;
        EXPECT_EQ(Time_Text(c.h, c.m, c.s), c.text);
    }
}

TEST(Calendar_Logic, DescriptionLine)
{
    EXPECT_EQ(Codec::To_Utf8(Describe_Date(QDate(2024, 2, 10))),
              "[甲辰(龙)年正月初一] [2024年2月10日]  [农历]:2024-1-1  [闰月]:假");
    EXPECT_EQ(Codec::To_Utf8(Describe_Date(QDate(2023, 4, 5))),
              "[癸卯(兔)年闰二月十五] [2023年4月5日]  [农历]:2023-2-15  [闰月]:真  [节气]:清明");
    // A date outside the lunar table's range keeps the solar part but gives an empty first bracket
    // and a lunar date of 0-0-0.
    EXPECT_EQ(Codec::To_Utf8(Describe_Date(QDate(1800, 1, 1))), "[] [1800年1月1日]  [农历]:0-0-0  [闰月]:假");
    // An invalid date gives an empty line, with no brackets at all.
    EXPECT_EQ(Describe_Date(QDate()), "");
}

TEST(Calendar_Logic, SelectedDateOfTheFields)
{
    EXPECT_EQ(Date_Of_Fields("2006", "3", "7"), QDate(2006, 3, 7));
    // A month out of range, day 0, 29 February in a common year, empty fields and a year that is
    // not a number all give an invalid date rather than a clamped one.
    for (auto fields : {std::array<const char *, 3> {"2006", "13", "1"},
                        {"2006", "0", "1"},
                        {"2006", "2", "0"},
                        {"2023", "2", "29"},
                        {"", "", ""},
                        {"x", "3", "7"}})
        EXPECT_FALSE(Date_Of_Fields(fields[0], fields[1], fields[2]).isValid()) << fields[1] << "/" << fields[2];
}

TEST(Calendar_Logic, HourAndMinuteChecks)
{
    const std::string hour_alarm = G("闹铃设置错误! > 小时输入错误!");
    const std::string minute_alarm = G("闹铃设置错误! > 分钟输入错误!");
    struct Case
    {
        const char *hour, *minute;
        std::string message;
    };
    // An empty message means the pair is accepted. Blanks around a number are accepted, while
    // fractions, signs below zero, empty text, letters and numbers too large for an int are
    // rejected. When both parts are bad, only the hour is named, because the hour is checked
    // first.
    const Case cases[] = {
        {"7", "5", ""},
        {"23", "59", ""},
        {"0", "0", ""},
        {" 08 ", "00", ""},
        {"24", "0", hour_alarm},
        {"0", "60", minute_alarm},
        {"24", "60", hour_alarm},
        {"-1", "0", hour_alarm},
        {"7.5", "0", hour_alarm},
        {"", "0", hour_alarm},
        {"abc", "0", hour_alarm},
        {"7", "", minute_alarm},
        {"99999999999", "0", hour_alarm},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Check_Hour_Minute(c.hour, c.minute, false), c.message) << c.hour << ":" << c.minute;
    // The third argument switches the message prefix from the alarm wording to the memo wording.
    // The part naming the bad field stays the same.
    EXPECT_EQ(Check_Hour_Minute("24", "0", true), G("备忘录设置错误! > 小时输入错误!"));
    EXPECT_EQ(Check_Hour_Minute("1", "61", true), G("备忘录设置错误! > 分钟输入错误!"));
}

TEST(Calendar_Logic, RecordBodies)
{
    EXPECT_EQ(Alarm_Body("7", "5"), "07:05");
    EXPECT_EQ(Alarm_Body("23", "59"), "23:59");
    // Fields are trimmed and read as numbers before being padded, so " 08" and "030" become 08 and
    // 30.
    EXPECT_EQ(Alarm_Body(" 08", "030"), "08:30");
    // A memo body is the date as yyyy-MM-dd, a dash, then the padded hour and minute.
    // Split_Memo_Body reverses this below.
    EXPECT_EQ(Memo_Body(QDate(2006, 3, 7), "9", "0"), "2006-03-07-09:00");
    auto parts = Split_Memo_Body("2006-03-07-09:00");
    EXPECT_EQ(parts.date, QDate(2006, 3, 7));
    EXPECT_EQ(parts.hour, "09");
    EXPECT_EQ(parts.minute, "00");
    // Text that is not a memo body splits into an invalid date, which callers test for instead of
    // a failure.
    EXPECT_FALSE(Split_Memo_Body("x").date.isValid());
}

TEST(Calendar_Logic, Mp3PathsByTheirLastFourBytes)
{
    EXPECT_TRUE(Is_Mp3_Path("/m/a.mp3"));
    EXPECT_TRUE(Is_Mp3_Path("/m/A.MP3"));
    EXPECT_FALSE(Is_Mp3_Path("/m/a.mid"));
    // Only the last four bytes are compared, case-insensitively, so a string shorter than ".mp3"
    // never matches, and neither does the bare extension.
    EXPECT_FALSE(Is_Mp3_Path("mp3"));
    EXPECT_FALSE(Is_Mp3_Path(""));
}
