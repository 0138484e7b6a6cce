/*
 * Checks Weather_Page's parser against pages built by Weather_Fixture and against hand-made
 * broken, garbage and oversized input. Each `new Array("` mark opens one Forecast_Record, whose
 * fields are read in the fixture's order. Picture_Index turns an image address into a zero-based
 * picture number, or -1 when none can be read. The cases pin down how many records come out, which
 * bytes each field takes, and that the count never passes Max_Cities.
 */
#include "webtools/Weather_Page.h"

#include "Weather_Fixture.h"
#include "platform/core/Codec.h"

#include <gtest/gtest.h>

namespace {

TEST(Weather_Page, EachRecordMarkStartsACityInPageOrder)
{
    // This page is only parsed at the end of the test. Its prefix ends in an open field, so the
    // stray mark comes before the fixture's own marks.
    const std::string page = "var ignored = 1; new Array(\"junk" + Weather_Fixture::Page({{101, G("北京"), 3, 2}});
    const std::vector<Forecast_Record> records = Weather_Page::Parse(Weather_Fixture::Page({
        {101, G("北京"), 3, 2},
        {102, G("上海"), 1, -1},
        {103, "Lhasa", 4, 1},
    }));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 101);
    EXPECT_EQ(records[0].city, G("北京"));
    EXPECT_EQ(records[0].date1, G("1月1日"));
    EXPECT_EQ(records[0].weather1, G("晴转多云"));
    // The two temperature fields "-3" and "5" become one text, with the unit after each number and
    // " - " between them.
    EXPECT_EQ(records[0].temperature1, G("-3℃ - 5℃"));
    // The fixture's name weather_ab3.gif has digit 3 as its eleventh byte and gives index 2; digit
    // 2 below gives 1.
    EXPECT_EQ(records[0].picture1, 2);
    EXPECT_EQ(records[0].wind1, G("北风3-4级"));
    EXPECT_EQ(records[0].date2, G("1月2日"));
    EXPECT_EQ(records[0].weather2, G("小雨"));
    EXPECT_EQ(records[0].temperature2, G("1℃ - 12℃"));
    EXPECT_EQ(records[0].picture2, 1);
    EXPECT_EQ(records[0].wind2, G("微风"));
    // Digit -1 makes the fixture write its none.gif address, which has no /images/ part, so the
    // index is -1.
    EXPECT_EQ(records[1].picture2, -1);
    EXPECT_EQ(records[2].city, "Lhasa");
    EXPECT_EQ(Weather_Page::Parse(page).size(), 2u) << "a stray record mark before the cities is a record too";
}

TEST(Weather_Page, PictureIndexIsTheEleventhByteOfTheNameMinusOne)
{
    // The eleventh byte of the name after /images/ is read as a digit and lowered by one. A
    // non-digit there, a stem too short to reach it, or no /images/ at all gives -1. The .gif
    // ending is not needed.
    const std::pair<std::string, int> cases[] = {
        {"http://host/images/abcdefghij3.gif", 2},
        {"/images/abcdefghij1.gif", 0},
        {"/images/abcdefghij4", 3},
        {"/images/abcdefghijx.gif", -1},
        {"/images/abcdefghij.gif", -1},
        {"/images/short3.gif", -1},
        {"no pictures here", -1},
        {"", -1},
        {"/images/", -1},
    };
    for (const auto &[field, index] : cases)
        EXPECT_EQ(Weather_Page::Picture_Index(field), index) << field;
}

TEST(Weather_Page, BrokenRecordsReadOnlyTheirOwnFields)
{
    using namespace std::string_literals; // "…"s keeps the NUL inside a page
    struct Case
    {
        std::string page;
        size_t records;
        std::string city, wind1, wind2, temperature2;
    };
    // A field stops at the next quote-comma-quote or at the page's end. A lone mark gives one
    // record of empty fields, and its temperature still carries both units. An unclosed wind field
    // reads to the end, fields past the fourteenth are dropped, and a NUL stays inside the city
    // name.
    const Case cases[] = {
        {"", 0, "", "", "", ""},
        {"no record mark at all", 0, "", "", "", ""},
        {"new Array(\"", 1, "", "", "", G("℃ - ℃")},
        {"new Array(\"7\",\"Town", 1, "Town", "", "", G("℃ - ℃")},
        {"new Array(\"7\",\"Town\",\"d\",\"w\",\"1\",\"2\",\"p\",\"wind without end", 1, "Town", "wind without end", "",
         G("℃ - ℃")},
        {"new Array(\"1\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\",\"n\",\"o\")",
         1, "a", "g", "m", G("j℃ - k℃")},
        {"new Array(\"1\",\"A\0B\",\"x"s, 1, "A\0B"s, "", "", G("℃ - ℃")},
    };
    for (const Case &c : cases) {
        const std::vector<Forecast_Record> records = Weather_Page::Parse(c.page);
        ASSERT_EQ(records.size(), c.records) << c.page;
        if (records.empty())
            continue;
        EXPECT_EQ(records[0].city, c.city) << c.page;
        EXPECT_EQ(records[0].wind1, c.wind1) << c.page;
        EXPECT_EQ(records[0].wind2, c.wind2) << c.page;
        EXPECT_EQ(records[0].temperature2, c.temperature2) << c.page;
        // None of these pages holds an /images/ address, so the first picture is -1 every time.
        EXPECT_EQ(records[0].picture1, -1);
    }
}

TEST(Weather_Page, GarbageOfTenMegabytesParsesWithoutHarm)
{
    std::string garbage(10 * 1024 * 1024, '\0');
    // Cycles through the literal's 25 bytes: its 24 characters plus the terminating NUL at index
    // 24. The pick shifts after every 13 bytes, so marks, separators and image paths land at
    // changing offsets.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = "new Array(\"\",\")x/images/"[(i * 7 + i / 13) % 25];
    const std::vector<Forecast_Record> records = Weather_Page::Parse(garbage);
    // The test only checks that nothing crashes and that each city fits inside the input; the
    // record count is just printed.
    for (const Forecast_Record &record : records)
        EXPECT_LE(record.city.size(), garbage.size());
    SUCCEED() << records.size() << " records";
}

TEST(Weather_Page, AHostilePageGivesAtMostTheBoundOfCities)
{
    std::vector<Weather_Fixture::City> cities;
    // The fixture gets two cities past the bound, each with picture digit 1 on both days.
    for (int i = 0; i < int(Weather_Page::Max_Cities) + 2; ++i)
        cities.push_back({i, "c" + std::to_string(i), 1, 1});
    const std::vector<Forecast_Record> records = Weather_Page::Parse(Weather_Fixture::Page(cities));
    // Records stop at the bound, so the last one kept is city Max_Cities - 1. Its final field must
    // still be whole.
    ASSERT_EQ(records.size(), Weather_Page::Max_Cities);
    EXPECT_EQ(records.back().city, "c" + std::to_string(Weather_Page::Max_Cities - 1));
    EXPECT_EQ(records.back().wind2, G("微风")) << "the last city taken ends at the next mark";

    std::string marks;
    // Marks of 11 bytes are added until the text is at least Max_Page_Bytes long; even then the
    // count stays at Max_Cities.
    while (marks.size() < Weather_Page::Max_Page_Bytes)
        marks += "new Array(\"";
    EXPECT_EQ(Weather_Page::Parse(marks).size(), Weather_Page::Max_Cities);
}

} // namespace
