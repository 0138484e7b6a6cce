/*
 * Checks how Common maps section numbers to named sections of Config.ini, including what unknown
 * numbers and empty values do. It also checks how Replace_All_Ignore_Case handles case, empty
 * patterns and double-byte characters.
 */
#include "common/Common.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

TEST(Common, ConfigItemsBySectionNumber)
{
    Temp_Program program;
    EXPECT_EQ(Common::Read_Config_Item(0, G("显示窗口"), "1"), "1");
    // An unknown section number gives "" even when a default is passed, and the next write shows
    // it creates no file either.
    EXPECT_EQ(Common::Read_Config_Item(4, G("显示窗口"), "1"), "") << "unknown section reads empty, not the default";
    Common::Write_Config_Item(7, "k", "v");
    EXPECT_FALSE(Files::Exists(program.Path("Config.ini"))) << "unknown section writes nothing";

    Common::Write_Config_Item(1, G("横向位置"), "120");
    EXPECT_EQ(Common::Read_Config_Item(0, G("横向位置"), "5"), "120") << "0 and 1 are the same section";
    Common::Write_Config_Item(2, G("密码"), "");
    EXPECT_EQ(Common::Read_Config_Item(2, G("密码"), "x"), "") << "an empty value is stored, not deleted";
    Common::Write_Config_Item(3, G("搜索城市"), G("北京"));
    // The exact bytes show that each section appears once, in the order it was first written, with
    // CRLF line ends.
    EXPECT_EQ(program.Read("Config.ini"),
              G("[小窗口位置]\r\n横向位置=120\r\n[帐号设置]\r\n密码=\r\n[天气预报设置]\r\n搜索城市=北京\r\n"));
}

TEST(Common, ReplaceAllIgnoreCase)
{
    // Matching resumes after each replacement and never rescans it: "aabb" with "ab" to "a" finds
    // "ab" at index 1 and gives "aab", and "aXa" with "x" to "xx" gives "axxa" with no endless
    // loop.
    struct Case
    {
        std::string text, find, replacement, expected;
    } cases[] = {
        {"aXa", "x", "xx", "axxa"},
        {"aabb", "ab", "a", "aab"},
        {"abc", "", "z", "abc"},
        {"ABab", "ab", "-", "--"},
        {"a" + G("ん") + "b", G("ん"), "\r\n", "a\r\nb"},
        {"xyz", "Q", "w", "xyz"},
        // B0 61 is one character: its second byte is no "a", and B0 41 is another character.
        {"\xB0\x61"
         "b",
         "ab", "-",
         "\xB0\x61"
         "b"},
        {"x\xB0\x41y", "\xB0\x61", "-", "x\xB0\x41y"},
        {"X\xB0\x61"
         "AB",
         "ab", "-", "X\xB0\x61-"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Common::Replace_All_Ignore_Case(c.text, c.find, c.replacement), c.expected) << c.text;
}
