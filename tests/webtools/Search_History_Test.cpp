/*
 * Checks Search_History's file: a [List] section whose Con value joins the keywords with the
 * separator and whose NCon value holds the keyword added last. Each test points the history at a
 * file in its own Temp_Program and reads values back with Ini::Read_Exact. The tests cover
 * deduplication, byte-exact keywords, Clear, oversized, garbage and non-regular files, and the
 * quoting rules of Read versus Read_Exact.
 */
#include "webtools/Search_History.h"

#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Keywords = std::vector<std::string>;

class Search_History_File : public ::testing::Test
{
protected:
    // Runs before every test, so Add and Keywords all use this program's file.
    void SetUp() override { Search_History::Set_File_Path(m_program.Path("Search_History.xml")); }
    std::string Item(const char *key) const
    {
        return Ini::Read_Exact(m_program.Path("Search_History.xml"), "List", key);
    }
    Temp_Program m_program;
};

TEST_F(Search_History_File, KeepsEachKeywordOnceInFirstSearchOrder)
{
    EXPECT_EQ(Search_History::Keywords(), Keywords {});
    Search_History::Add("abc");
    // The first Add writes both values.
    EXPECT_EQ(m_program.Read("Search_History.xml"), "[List]\r\nNCon=abc\r\nCon=abc\r\n");
    Search_History::Add("ABC");
    Search_History::Add("abc");
    // Duplicates are compared case-sensitively, and a repeated "abc" is neither appended again nor
    // moved.
    EXPECT_EQ(Item("Con"), "abc[%Mark42715368%]ABC");
    // NCon follows the last Add even when that keyword was already stored.
    EXPECT_EQ(Item("NCon"), "abc");
    EXPECT_EQ(Search_History::Keywords(), (Keywords {"abc", "ABC"}));
}

TEST_F(Search_History_File, KeywordsComeBackByteForByte)
{
    const Keywords typed = {" lead", "trail  ", " both ", "\"quoted\"", "'single'", G("中文 关键字"), "a=b;c", "[x]"};
    for (const std::string &keyword : typed)
        Search_History::Add(keyword);
    EXPECT_EQ(Search_History::Keywords(), typed);
    Search_History::Add("both");
    // " both " and "both" are distinct keywords, so the second is appended after the rest.
    EXPECT_EQ(Search_History::Keywords().back(), "both") << "the trimmed keyword is another keyword";
    EXPECT_EQ(Item("NCon"), "both");
}

TEST_F(Search_History_File, AKeywordHoldingTheSeparatorComesBackAsTwo)
{
    // The separator inside a keyword is written unescaped, so reading splits it.
    Search_History::Add("x[%Mark42715368%]y");
    EXPECT_EQ(Search_History::Keywords(), (Keywords {"x", "y"}));
}

TEST_F(Search_History_File, ClearForgetsTheKeywordsButNotTheLatest)
{
    Search_History::Add("one");
    Search_History::Add("two");
    Search_History::Clear();
    EXPECT_EQ(Search_History::Keywords(), Keywords {});
    EXPECT_EQ(Item("NCon"), "two");
    Search_History::Add("three");
    EXPECT_EQ(Search_History::Keywords(), Keywords {"three"});
}

TEST_F(Search_History_File, LargeOrGarbageFilesLoadWithoutAHang)
{
    std::string big = "[List]\r\nCon=";
    // Builds a Con value past 10 000 000 bytes.
    for (int i = 0; big.size() < 10'000'000; ++i)
        big += "k" + std::to_string(i) + "[%Mark42715368%]";
    big += "last\r\n";
    m_program.Write("Search_History.xml", big);
    EXPECT_EQ(Search_History::Keywords(), Keywords {}) << "beyond the size of a settings file: read as empty";
    Search_History::Add("new");
    // An oversized file is left untouched by Add, byte for byte.
    EXPECT_EQ(m_program.Read("Search_History.xml"), big) << "and never replaced";

    std::string garbage(1 << 20, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131) ^ (i >> 7));
    m_program.Write("Search_History.xml", garbage + "\n[List]\nCon=\"\x81\"\n");
    EXPECT_EQ(Search_History::Keywords(), Keywords {"\x81"});
    Search_History::Add("next");
    EXPECT_EQ(Search_History::Keywords(), (Keywords {"\x81", "next"}));
}

TEST_F(Search_History_File, AFileThatIsNotRegularReadsAsEmptyWithoutBlocking)
{
    // Reading a FIFO with no writer would block, so the test only finishes if the history never
    // waits on it.
    ASSERT_EQ(mkfifo(Files::Native_Path(m_program.Path("Search_History.xml")).c_str(), 0600), 0);
    EXPECT_EQ(Search_History::Keywords(), Keywords {});
    Search_History::Add("kw");
    Search_History::Clear();
    EXPECT_EQ(Search_History::Keywords(), Keywords {});
}

TEST(Ini_Exact, OtherValuesReadAsBefore)
{
    struct Case
    {
        std::string stored;
        std::string read, read_exact;
    };
    const Case cases[] = {
        {"k=plain", "plain", "plain"},
        {"k=  spaced  ", "spaced", "spaced"},
        {"k=\" kept \"", "\" kept \"", " kept "},
        {"k=\"", "\"", "\""},
    };
    for (const Case &c : cases) {
        const std::string ini = "[s]\r\n" + c.stored + "\r\n";
        EXPECT_EQ(Ini::Read_Text(ini, "s", "k"), c.read) << c.stored;
    }
    Temp_Program program;
    const std::string file = program.Path("x.ini");
    for (const Case &c : cases) {
        program.Write("x.ini", "[s]\r\n" + c.stored + "\r\n");
        EXPECT_EQ(Ini::Read(file, "s", "k"), c.read) << c.stored;
        EXPECT_EQ(Ini::Read_Exact(file, "s", "k"), c.read_exact) << c.stored;
    }
    EXPECT_EQ(Ini::Read_Exact(file, "s", "missing", "\"d\""), "\"d\"");
    Ini::Write_Exact(file, "s", "k", "plain");
    // Write_Exact writes "plain" without quotes, so the plain Read returns it unchanged.
    EXPECT_EQ(Ini::Read(file, "s", "k"), "plain") << "a value that needs no quotes gets none";
}

} // namespace
