#include "platform/record_source/Like_Pattern.h"

#include "platform/core/Codec.h"

#include <QString>

namespace {

// Case-folded code points, so that "A" and "a" (and any other letter pair) compare equal.
std::u32string Folded(std::string_view gbk) { return Codec::To_Unicode(gbk).toCaseFolded().toStdU32String(); }

} // namespace

Like_Pattern::Like_Pattern(std::string_view gbk_pattern)
{
    const std::u32string pattern = Folded(gbk_pattern);
    for (size_t i = 0; i < pattern.size(); ++i) {
        Token token;
        if (pattern[i] == U'%') {
            if (!m_tokens.empty() && m_tokens.back().kind == Kind::Any_Run)
                continue;
            token.kind = Kind::Any_Run;
        } else if (pattern[i] == U'_') {
            token.kind = Kind::Any_One;
        } else if (pattern[i] == U'[') {
            size_t close = Parse_Set(pattern, i);
            if (close != std::u32string::npos) {
                i = close;
                continue;
            }
            token.character = U'[';
        } else {
            token.character = pattern[i];
        }
        m_tokens.push_back(token);
    }
}

// Reads "[...]" starting at open; appends the set token and returns the position of "]",
// or npos (nothing appended) when the list is not closed.
size_t Like_Pattern::Parse_Set(const std::u32string &pattern, size_t open)
{
    size_t close = pattern.find(U']', open + 1);
    if (close == std::u32string::npos)
        return close;
    Token token;
    token.kind = Kind::Set;
    size_t i = open + 1;
    if (i < close && pattern[i] == U'!' && i + 1 < close) {
        token.negated = true;
        ++i;
    }
    for (; i < close; ++i) {
        if (i + 2 < close && pattern[i + 1] == U'-') {
            token.ranges.emplace_back(pattern[i], pattern[i + 2]);
            i += 2;
        } else {
            token.ranges.emplace_back(pattern[i], pattern[i]);
        }
    }
    m_tokens.push_back(token);
    return close;
}

bool Like_Pattern::Token_Matches(const Token &token, char32_t character) const
{
    switch (token.kind) {
    case Kind::Literal:
        return token.character == character;
    case Kind::Any_One:
        return true;
    case Kind::Set: {
        bool in = false;
        for (const auto &[low, high] : token.ranges)
            in = in || (low <= character && character <= high);
        return in != token.negated;
    }
    case Kind::Any_Run:
        break;
    }
    return false;
}

// Wildcard matching with one back-tracking point (the last "%"): linear in practice and
// never worse than text length times pattern length.
bool Like_Pattern::Matches(std::string_view gbk_text) const
{
    const std::u32string text = Folded(gbk_text);
    size_t t = 0, p = 0;
    size_t star = std::string::npos, star_text = 0;
    while (t < text.size()) {
        if (p < m_tokens.size() && m_tokens[p].kind == Kind::Any_Run) {
            star = p++;
            star_text = t;
        } else if (p < m_tokens.size() && Token_Matches(m_tokens[p], text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < m_tokens.size() && m_tokens[p].kind == Kind::Any_Run)
        ++p;
    return p == m_tokens.size();
}
