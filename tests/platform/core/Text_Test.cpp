/*
 * Checks the byte-counting text helpers against tables of inputs and expected results. Find and
 * Find_Last report 1-based byte positions and -1 when nothing matches. Middle, Left and Right
 * slice by byte counts that are clamped to the text. To_Number reads only a leading decimal
 * number. Cut_At_Character shortens text to a byte limit without keeping part of a character.
 * File_Name_Part takes what follows the last separator. The tests share no state.
 */
#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

// In "abcabc", finding "c" from 4 skips the "c" at 3 and returns 6. A start of 0 behaves like 1, a
// start past the end gives -1, and an empty search text never matches. The two characters before
// "abc" take four bytes, so "abc" is found at 5.
TEST(Text, FindCountsBytesFromOne)
{
    struct Case
    {
        std::string text, find;
        int start;
        bool ignore_case;
        int expected;
    } cases[] = {
        {"abcabc", "c", 1, false, 3},      {"abcabc", "c", 4, false, 6}, {"abcabc", "C", 1, false, -1},
        {"abcabc", "C", 1, true, 3},       {"abc", "", 1, false, -1},    {"abc", "abcd", 1, false, -1},
        {"abc", "a", 0, false, 1},         {"abc", "a", 9, false, -1},   {G("中文abc"), "abc", 1, false, 5},
        {G("中文"), G("文"), 1, false, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text::Find(c.text, c.find, c.start, c.ignore_case), c.expected) << c.text << " / " << c.find;
}

// Middle("abcdef", 2, 3) takes three bytes from byte 2, giving "bcd". A length running past the
// end is clamped, a start past the end gives "", and Right with a negative count gives "".
TEST(Text, FindLastAndSlices)
{
    EXPECT_EQ(Text::Find_Last("a/b/c", "/"), 4);
    EXPECT_EQ(Text::Find_Last("abc", "x"), -1);
    EXPECT_EQ(Text::Find_Last("xAx", "a", true), 2);
    EXPECT_EQ(Text::Middle("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Text::Middle("abc", 3, 10), "c");
    EXPECT_EQ(Text::Middle("abc", 4, 1), "");
    EXPECT_EQ(Text::Left("abc", 5), "abc");
    EXPECT_EQ(Text::Right("abc", 2), "bc");
    EXPECT_EQ(Text::Right("abc", -1), "");
}

// "0x1F" reads only the 0 before the x, and "inf" and "nan" read as 0, not as special values.
// To_Int clamps an out-of-range number to 2147483647.
TEST(Text, ToNumberReadsTheLeadingNumber)
{
    struct Case
    {
        const char *text;
        double expected;
    } cases[] = {{"12abc", 12}, {" -3.5x", -3.5}, {"abc", 0}, {"", 0},     {"0x1F", 0},
                 {"inf", 0},    {"nan", 0},       {"+7", 7},  {".5", 0.5}, {"1e3", 1000}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Text::To_Number(c.text), c.expected) << c.text;
    EXPECT_EQ(Text::To_Int("99999999999"), 2147483647);
    EXPECT_EQ(Text::From_Number(5), "5");
    EXPECT_EQ(Text::From_Number(-2.25), "-2.25");
}

// The text is one byte followed by two characters of two bytes each. A limit of 2 would split the
// first character, so only "a" is kept. A limit of 3 keeps "a" and the first character.
TEST(Text, CutNeverSplitsACharacter)
{
    std::string text = "a" + G("中文");
    EXPECT_EQ(Text::Cut_At_Character(text, 2), "a");
    EXPECT_EQ(Text::Cut_At_Character(text, 3), "a" + G("中"));
    EXPECT_EQ(Text::Cut_At_Character(text, 100), text);
    EXPECT_EQ(Text::Cut_At_Character(text, 0), "");
}

TEST(Text, FileNamePartSplitsOnCharactersNotOnTheSecondByteOfAGbkCharacter)
{
    // Every name here holds characters whose second GBK byte is 0x5C, the byte of '\'.
    struct Case
    {
        std::string path, expected;
    } cases[] = {
        {G("謀略.txt"), G("謀略.txt")},
        {G("C:\\文件\\謀略.txt"), G("謀略.txt")},
        {G("/home/用户/誠.doc"), G("誠.doc")},
        {G("昞昞.txt"), G("昞昞.txt")},
        {G("D:\\資料/衆\\禱/昞昞.txt"), G("昞昞.txt")},
        {G("/tmp/目录\\謀/誠"), G("誠")},
        {G("/tmp/謀\\"), ""},
        {"", ""},
        {"plain.txt", "plain.txt"},
    };
    // Both '\' and '/' count as separators, and a path ending in a separator gives an empty name.
    for (const Case &c : cases)
        EXPECT_EQ(Text::File_Name_Part(c.path), c.expected) << c.path;
}
