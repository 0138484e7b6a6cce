/*
 * Tests Diary_Search in two steps: Page_Contains on single pages that the Page helper builds, then
 * Search over the DIARY tree of a Temp_Program folder. Page wraps plain text in the RTF the editor
 * writes and adds a one-character mark. Because of that wrapping, a miss on words like "rtf" or
 * "ansicpg" shows that the search reads the decoded text and not the markup.
 */
#include "diary/Diary_Search.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/rtf/Rtf.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A page as the editor stores it, followed by its weather mark.
std::string Page(const char *utf8_text)
{
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(utf8_text));
    // Write_Day_File appends the mark in the same way (see WritingAppendsTheWeatherMark), so these
    // bytes have the shape of a stored day file.
    return Rtf::Write(document) + "1";
}

} // namespace

// The text searched is the page as its reader sees it, not the RTF markup around it.
TEST(Diary_Search, MatchesThePagesTextWithLetterCaseIgnored)
{
    struct Case
    {
        const char *page, *keyword;
        bool found;
    };
    // An empty keyword matches every page, even an empty one.
    const Case cases[] = {
        {"今天去了公园", "公园", true},
        {"Went to the PARK", "park", true},
        {"went to the park", "PaRk", true},
        {"今天去了公园", "par", false},
        {"今天去了公园", "rtf", false},
        {"今天去了公园", "ansicpg", false},
        {"今天去了公园", "", true},
        {"", "", true},
        {"雨", "雪", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Diary_Search::Page_Contains(Page(c.page), QString::fromUtf8(c.keyword)), c.found)
            << c.page << " / " << c.keyword;
}

TEST(Diary_Search, ListsHitsInFolderOrderWithTheirDateTexts)
{
    Temp_Program program;
    program.Write("DIARY/2024/05/07.DIL", Page("公园 walk"));
    program.Write("DIARY/2024/05/03.DIL", Page("Walk home"));
    program.Write("DIARY/2023/12/31.DIL", Page("new year walk"));
    program.Write("DIARY/2024/06/01.DIL", Page("nothing here"));
    program.Write("DIARY/2024/06/notes.txt", Page("walk but no day file"));
    program.Write("DIARY/notes/misc/05.DIL", Page("walk in an odd folder"));
    program.Write("DIARY/2024/07/09.DIL", std::string(1, '\0') + "walk after a NUL");
    program.Write("DIARY/2024/07/10.DIL", "");

    int month_folders = 0;
    // The callback runs once per month folder visited. There are five here: 2023/12, 2024/05,
    // 2024/06, 2024/07 and notes/misc. 05-03 comes before 05-07 even though it was written later.
    std::vector<std::string> hits = Diary_Search::Search(QStringLiteral("WALK"), [&] { ++month_folders; });
    // Neither 2024/07/09 nor 2024/07/10 is a hit: the text of 07/09 is cut at its leading NUL, and
    // 07/10 is empty. notes.txt is skipped because it is not a day file.
    EXPECT_EQ(hits, (std::vector<std::string> {"2023-12-31", "2024-05-03", "2024-05-07", "notes-sc-05"}));
    EXPECT_EQ(month_folders, 5);

    // The seven are the .DIL files written above, including the empty one and the one cut at a
    // NUL; notes.txt is not counted.
    EXPECT_EQ(Diary_Search::Search(QString()).size(), 7u); // an empty keyword lists every day file
    EXPECT_TRUE(Diary_Search::Search(QStringLiteral("par")).empty());
    EXPECT_EQ(Diary_Search::Search(QStringLiteral("公园")), (std::vector<std::string> {"2024-05-07"}));
}

TEST(Diary_Search, AnEmptyOrMissingDiaryFindsNothing)
{
    Temp_Program program;
    // No DIARY folder was written, so even the empty keyword, which otherwise lists every day
    // file, gives no hits.
    EXPECT_TRUE(Diary_Search::Search(QString()).empty());
}
