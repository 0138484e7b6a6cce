#include "platform/core/Codec.h"
#include "platform/record_source/Like_Pattern.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Like_Pattern(G(c.pattern)).Matches(G(c.text)), c.matches) << c.pattern << " / " << c.text;
}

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

} // namespace
