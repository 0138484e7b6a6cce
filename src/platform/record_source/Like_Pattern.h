#pragma once

#include <string>
#include <string_view>
#include <vector>

// A search pattern with the meaning of the Access LIKE operator: "%" any run of characters,
// "_" one character, "[abc]" / "[a-z]" / "[!abc]" one character of (or not of) a list; every
// other character stands for itself. Letter case is ignored. An unclosed "[" is a plain "[".
class Like_Pattern
{
public:
    /** The pattern as GBK text. */
    explicit Like_Pattern(std::string_view gbk_pattern);

    /** True when the whole of the GBK text matches the pattern. */
    bool Matches(std::string_view gbk_text) const;
    /**
     * The answer of Matches for the GBK form of UTF-8 text (as a database gives it), without
     * converting it to GBK and back: every character survives that way unchanged.
     */
    bool Matches_Utf8(std::string_view utf8_text) const;

private:
    enum class Kind { Literal, Any_One, Any_Run, Set };
    struct Token
    {
        Kind kind = Kind::Literal;
        char32_t character = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };

    bool Token_Matches(const Token &token, char32_t character) const;
    bool Matches_Folded(std::u32string_view text) const;
    size_t Parse_Set(const std::u32string &pattern, size_t open);

    void Find_Needle();

    std::vector<Token> m_tokens;
    // For "%text%" whose characters no case folding touches or makes (digits, Han characters,
    // punctuation): text in UTF-8, found in a value's own bytes without folding it.
    std::string m_needle;
};
