/*
 * Checks `Like_Pattern` against Access-style LIKE rules from UTF-8 cases. It then checks that
 * `Matches_Utf8` on raw UTF-8 gives the same answer as `Matches` on the `Codec::From_Utf8` form,
 * across awkward texts and patterns. Finally it checks that every Unicode scalar value survives
 * `Codec::From_Unicode` followed by `Codec::To_Unicode`, which is the property `Matches_Utf8`
 * relies on to skip the conversion.
 */
#include "platform/core/Codec.h"
#include "platform/record_source/Like_Pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Like_Case
{
    const char *pattern; // UTF-8
    const char *text;    // UTF-8
    bool matches;
};

class Like_Pattern_Test : public ::testing::TestWithParam<Like_Case>
{
};

TEST_P(Like_Pattern_Test, MatchesAsAccessLike)
{
    const Like_Case &c = GetParam();
    // The failure message prints the UTF-8 pattern and text, not the converted forms.
    EXPECT_EQ(Like_Pattern(G(c.pattern)).Matches(G(c.text)), c.matches) << c.pattern << " / " << c.text;
}

// The cases set the rules: `%` matches any run, `_` exactly one character, `[...]` a set or range
// with `!` negating, and an unclosed `[` is literal. Letter case is ignored, while `*` and `?` are
// plain characters. The last case has many `%` and must return false without a backtracking
// blowup.
INSTANTIATE_TEST_SUITE_P(
    Cases, Like_Pattern_Test,
    ::testing::Values(
        Like_Case {"%van%", "Michael Van Canneyt", true}, // letter case ignored
        Like_Case {"%VAN%", "michael van canneyt", true}, Like_Case {"%Ä%", "bär", true}, Like_Case {"%%", "", true},
        Like_Case {"%", "anything", true}, Like_Case {"", "", true}, Like_Case {"", "x", false},
        Like_Case {"abc", "abcd", false}, Like_Case {"%bc", "abcbc", true}, Like_Case {"a_c", "abc", true},
        Like_Case {"a_c", "ac", false}, Like_Case {"_", "苹", true}, // one character, not one byte
        Like_Case {"%苹果%", "红苹果汁", true}, Like_Case {"%苹果%", "香蕉", false},
        Like_Case {"%O'Brien%", "Mr o'brien", true}, Like_Case {"%\"%", "say \"hi\"", true},
        Like_Case {"%\"%", "plain", false}, Like_Case {"%[%]%", "50% off", true}, // a literal % in brackets
        Like_Case {"%[%]%", "50 off", false}, Like_Case {"[a-c]x", "Bx", true}, Like_Case {"[!a-c]x", "dx", true},
        Like_Case {"[!a-c]x", "ax", false}, Like_Case {"%[x%", "a[x", true}, // unclosed bracket is literal
        Like_Case {"*", "abc", false}, Like_Case {"?", "a", false},          // not wildcards here
        Like_Case {"%a%a%a%a%b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false}));

// The search reads SQLite's UTF-8 text without making GBK of it first; the answers must not change.
TEST(Like_Pattern_Utf8, AnswersAsForTheGbkFormOfTheText)
{
    // The texts include case-mapping edge cases, an embedded NUL, and invalid, cut, surrogate and
    // overlong byte sequences. Each answer must agree even where conversion cannot keep the bytes
    // as they are.
    const std::vector<std::string> texts {"",
                                          "Michael Van Canneyt",
                                          "MICHAEL",
                                          "苹果汁",
                                          "货品名称99999",
                                          "称\xFF"
                                          "99 名称99999 \xE5"
                                          "称99",
                                          "cut 名称9",
                                          "ＡＢＣ ａｂｃ",
                                          "Straße STRASSE",
                                          "ΣΊΣΥΦΟΣ σίσυφος",
                                          "\xE2\x84\xAA kelvin",
                                          "ǅ ǆ Ǆ",
                                          "İstanbul",
                                          "emoji \xF0\x9F\x98\x80 😀",
                                          std::string("nul\0in", 6),
                                          "bad \xFF\xFE bytes",
                                          "cut \xE8\x8B",
                                          "surrogate \xED\xA0\x80",
                                          "overlong \xC0\xAF",
                                          "a\r\nb\xC2\xA0"
                                          "c\xE2\x80\xA8",
                                          "50% off",
                                          "a_b",
                                          "[x]"};
    const std::vector<std::string> patterns {"%", "%van%", "%a%", "%苹果%", "%称9999_", "%ａｂｃ%", "%ss%", "%ß%",
                                             "%σ%", "%k%", "%ǆ%", "%i%", "%😀%", "%\xEF\xBF\xBD%", "%[%]%",
                                             "%[a-z]_[!x]%", "", "%\r\n%",
                                             // found in the value's own bytes: digits, Han characters, punctuation
                                             "%称99%", "%名称99999%", "%9 %", "% %", "%品%称%", "%/%", "%%%"};
    for (const std::string &pattern : patterns)
        for (const std::string &text : texts) {
            // The UTF-8 pattern is converted once per pair, and the same object answers both forms
            // of the text.
            const Like_Pattern like(Codec::From_Utf8(pattern));
            EXPECT_EQ(like.Matches_Utf8(text), like.Matches(Codec::From_Utf8(text))) << pattern << " / " << text;
        }
}

// Matches_Utf8 skips the trip through GBK: it must change no character, which holds for every one.
TEST(Like_Pattern_Utf8, EveryCharacterSurvivesTheTripThroughGbk)
{
    // Steps through U+0000 to U+10FFFF in 272 blocks of 0x1000 characters, one conversion round
    // trip per block.
    for (char32_t first = 0; first <= 0x10FFFF; first += 0x1000) {
        std::u32string characters;
        for (char32_t c = first; c < first + 0x1000; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                characters += c;
        const QString text = QString::fromStdU32String(characters);
        // On a mismatch the message gives the block's first code point in hex.
        ASSERT_EQ(Codec::To_Unicode(Codec::From_Unicode(text)), text) << "block from U+" << std::hex << unsigned(first);
    }
}

} // namespace
