/*
 * Checks CnCalendar's conversion from Gregorian to lunar dates, its solar terms and its text
 * forms. The reference tables are read from tools/lunar/data under the source folder, or from the
 * folder named by ZANTO_LUNAR_DATA. Each table line is split into words. The month table gives
 * each lunar month's first day, year and number, and the term table gives each term's date and
 * name. Other tests compare fixed dates, day and month names and format strings with UTF-8
 * literals, after converting CnCalendar's results with Codec::To_Utf8. The last test converts from
 * four threads at once and expects the same text as one thread.
 */
#include "platform/cn_calendar/Cn_Calendar.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The reference data (computed from astronomy) is kept with the table generator.
std::filesystem::path Reference_Folder()
{
    if (const char *override_folder = std::getenv("ZANTO_LUNAR_DATA"))
        return override_folder;
    return std::filesystem::path(Source_Directory()) / "tools/lunar/data";
}

std::vector<std::vector<std::string>> Read_Reference(const std::string &name)
{
    // A missing file yields no rows, so the size checks in the tests report "reference data not
    // found" instead of passing over nothing.
    std::ifstream in(Reference_Folder() / name);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;)
            row.push_back(word);
        // Blank lines yield no words and are skipped, so every kept row has at least one word.
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

QDate Date(const std::string &iso) { return QDate::fromString(QString::fromStdString(iso), Qt::ISODate); }

// Non-empty results from CnCalendar go through this conversion before they are compared with the
// UTF-8 literals in this file.
std::string Utf8(const std::string &gbk) { return Codec::To_Utf8(gbk); }

} // namespace

// Every day of the range against the month starts: the walk also proves the month lengths.
TEST(Cn_Calendar, EveryDayMatchesTheReferenceMonthStarts)
{
    auto months = Read_Reference("month_starts_1900_2100.txt");
    ASSERT_GT(months.size(), 2400u) << "reference data not found";
    // The last month in the table is taken to end on 2101-01-28, the last day that gets lunar text
    // in the fixed cases below.
    QDate end = QDate(2101, 1, 28);
    for (size_t i = 0; i < months.size(); ++i) {
        QDate start = Date(months[i][0]);
        // Each month runs up to the day before the next row's start; the last month runs through
        // end, so end.addDays(1) is its exclusive bound.
        QDate next = i + 1 < months.size() ? Date(months[i + 1][0]) : end.addDays(1);
        // A third word such as "*2" marks leap month 2: leap is true and the star is dropped
        // before stoi. A plain "2" gives month 2, not leap.
        bool leap = months[i][2][0] == '*';
        int month = std::stoi(leap ? months[i][2].substr(1) : months[i][2]);
        for (QDate day = start; day < next; day = day.addDays(1)) {
            auto lunar = CnCalendar::To_Lunar(day);
            ASSERT_EQ(lunar.year, std::stoi(months[i][1])) << months[i][0];
            ASSERT_EQ(lunar.month, month) << day.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(lunar.leap, leap) << day.toString(Qt::ISODate).toStdString();
            // Days count from 1 at the row's start: the start itself gives 0 + 1 = 1 and the next
            // day gives 2.
            ASSERT_EQ(lunar.day, start.daysTo(day) + 1) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

// Each listed term on its day, and no term on any other day of the listed years.
TEST(Cn_Calendar, SolarTermsMatchTheReference)
{
    auto terms = Read_Reference("terms.txt");
    ASSERT_GT(terms.size(), 4800u) << "reference data not found";
    std::map<QDate, std::string> expected;
    // Keyed by date, so each walked day finds its term in one lookup, and a date missing from the
    // map must have no term.
    for (const auto &row : terms)
        expected[Date(row[0])] = row[1];
    // The walk spans 1899-01-01 through 2101-12-31, and every day in it that is not listed must
    // return an empty term.
    for (QDate day(1899, 1, 1); day <= QDate(2101, 12, 31); day = day.addDays(1)) {
        auto it = expected.find(day);
        ASSERT_EQ(Utf8(CnCalendar::Solar_Term(day)), it == expected.end() ? "" : it->second)
            << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(Cn_Calendar, CalendarTextsOfReferenceDates)
{
    struct Case
    {
        QDate date;
        const char *text;
        const char *term;
    };
    // Dates from 1900-01-31 to 2101-01-28 give text. The last five cases lie just before, just
    // after or far outside that range, or are invalid, and give empty text and no term.
    const Case cases[] = {
        {QDate(1900, 1, 31), "庚子(鼠)年正月初一", ""},
        {QDate(1900, 10, 22), "庚子(鼠)年闰八月廿九", ""},
        {QDate(1900, 10, 24), "庚子(鼠)年九月初二", "霜降"},
        {QDate(1984, 2, 2), "甲子(鼠)年正月初一", ""},
        {QDate(2006, 3, 7), "丙戌(狗)年二月初八", ""},
        {QDate(2020, 5, 23), "庚子(鼠)年闰四月初一", ""},
        {QDate(2023, 3, 22), "癸卯(兔)年闰二月初一", ""},
        {QDate(2024, 2, 4), "癸卯(兔)年腊月廿五", "立春"},
        {QDate(2024, 2, 10), "甲辰(龙)年正月初一", ""},
        {QDate(2024, 12, 21), "甲辰(龙)年冬月廿一", "冬至"},
        {QDate(2025, 1, 28), "甲辰(龙)年腊月廿九", ""},
        {QDate(2025, 4, 4), "乙巳(蛇)年三月初七", "清明"},
        {QDate(2025, 11, 19), "乙巳(蛇)年九月三十", ""},
        {QDate(2101, 1, 28), "庚申(猴)年腊月廿九", ""},
        {QDate(1900, 1, 30), "", ""},
        {QDate(2101, 1, 29), "", ""},
        {QDate(9999, 12, 31), "", ""},
        {QDate(-4000, 1, 1), "", ""},
        {QDate(), "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Utf8(CnCalendar::Calendar_Text(c.date)), c.text);
        EXPECT_EQ(Utf8(CnCalendar::Solar_Term(c.date)), c.term);
    }
    // Outside the range, month 0 shows that no lunar date was found, and an invalid date gives
    // year 0.
    EXPECT_EQ(CnCalendar::To_Lunar(QDate(1900, 1, 30)).month, 0);
    EXPECT_EQ(CnCalendar::To_Lunar(QDate()).year, 0);
}

TEST(Cn_Calendar, DayAndMonthNames)
{
    const char *days[] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
                          "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
                          "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
    for (int d = 1; d <= 30; ++d)
        EXPECT_EQ(Utf8(CnCalendar::Day_Name(d)), days[d - 1]);
    // Day numbers outside 1 to 30 give an empty name, so these compare without conversion.
    EXPECT_EQ(CnCalendar::Day_Name(0), "");
    EXPECT_EQ(CnCalendar::Day_Name(31), "");
    EXPECT_EQ(Utf8(CnCalendar::Month_Name(1, false)), "正月");
    EXPECT_EQ(Utf8(CnCalendar::Month_Name(11, false)), "冬月");
    EXPECT_EQ(Utf8(CnCalendar::Month_Name(12, false)), "腊月");
    EXPECT_EQ(Utf8(CnCalendar::Month_Name(2, true)), "闰二月");
    // Month 13 is out of range and gives an empty name.
    EXPECT_EQ(CnCalendar::Month_Name(13, false), "");
}

TEST(Cn_Calendar, FormatsYearMonthAndDayAndCopiesTheRest)
{
    QDate date(2006, 3, 7);
    // %y, %m and %d become the Gregorian year, month and day without zero padding, so 2006-03-07
    // gives "2006-3-7"; other text is copied as it stands.
    EXPECT_EQ(CnCalendar::Format(date, "%y-%m-%d "), "2006-3-7 ");
    EXPECT_EQ(CnCalendar::Format(QDate(812, 11, 30), "%y"), "812");
    EXPECT_EQ(CnCalendar::Format(date, G("%y年%m月%d日")), G("2006年3月7日"));
    // Sequences other than %y, %m and %d, including %% and a trailing lone %, are copied
    // unchanged.
    EXPECT_EQ(CnCalendar::Format(date, "%x %% %Y 100%"), "%x %% %Y 100%");
    EXPECT_EQ(CnCalendar::Format(date, ""), "");
    // An invalid date gives empty numbers but keeps the text between them.
    EXPECT_EQ(CnCalendar::Format(QDate(), "%y-%m-"), "--");
}

// The tables are constant data: threads converting at once agree with one thread.
TEST(Cn_Calendar, ConvertsFromSeveralThreadsAtOnce)
{
    std::string expected;
    for (QDate d(2000, 1, 1); d < QDate(2001, 1, 1); d = d.addDays(1))
        expected += CnCalendar::Calendar_Text(d) + CnCalendar::Solar_Term(d);
    // results is sized before any thread starts, so each lambda's reference to its own string
    // stays valid, and each lambda writes only to that string.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (auto &result : results) {
        threads.emplace_back([&result] {
            for (QDate d(2000, 1, 1); d < QDate(2001, 1, 1); d = d.addDays(1))
                result += CnCalendar::Calendar_Text(d) + CnCalendar::Solar_Term(d);
        });
    }
    // Joining every thread before comparing ensures each result is complete.
    for (auto &t : threads)
        t.join();
    for (const auto &result : results)
        EXPECT_EQ(result, expected);
}
