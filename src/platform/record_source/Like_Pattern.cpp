/*
 * Compiles an Access LIKE pattern into tokens once, then matches texts against it after case
 * folding both to Unicode code points. The constructor folds the GBK pattern and turns it into
 * literal, one-character, run and set tokens. Find_Needle then looks for a plain "%text%" shape.
 * Matches folds GBK text, while Matches_Utf8 folds UTF-8 text directly, or, when a needle exists,
 * only searches the text's bytes. All paths end in Matches_Folded, which backtracks only to the
 * last "%".
 */
#include "platform/record_source/Like_Pattern.h"

#include "platform/core/Codec.h"

#include <QString>

namespace {

// Case-folded code points, so that "A" and "a" (and any other letter pair) compare equal.
std::u32string Folded(std::string_view gbk) { return Codec::To_Unicode(gbk).toCaseFolded().toStdU32String(); }

// A byte with the high bit set means a non-ASCII character in UTF-8.
bool Is_Ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

Like_Pattern::Like_Pattern(std::string_view gbk_pattern)
{
    const std::u32string pattern = Folded(gbk_pattern);
    for (size_t i = 0; i < pattern.size(); ++i) {
        Token token;
        if (pattern[i] == U'%') {
            // Runs of "%" collapse into one token, so "a%%b" becomes a, run, b, which matches the
            // same texts.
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
            // An unclosed "[" is kept as a literal "[".
            token.character = U'[';
        } else {
            token.character = pattern[i];
        }
        m_tokens.push_back(token);
    }
    Find_Needle();
}

// Case folding neither changes these characters nor turns another character into one of them.
static bool Fold_Free(char32_t c)
{
    // The ranges are space through "@" (digits and ASCII punctuation) and the two main CJK
    // ideograph blocks.
    return (c >= 0x20 && c <= 0x40) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

void Like_Pattern::Find_Needle()
{
    // Only "%...%" with at least one character between the runs qualifies. "%%" has already
    // collapsed to a single token, so it does not.
    if (m_tokens.size() < 3 || m_tokens.front().kind != Kind::Any_Run || m_tokens.back().kind != Kind::Any_Run)
        return;
    std::u32string needle;
    for (size_t i = 1; i + 1 < m_tokens.size(); ++i) {
        // Any wildcard, set or letter between the runs leaves m_needle empty, so matching takes
        // the folding path.
        if (m_tokens[i].kind != Kind::Literal || !Fold_Free(m_tokens[i].character))
            return;
        needle += m_tokens[i].character;
    }
    // toStdString gives UTF-8, the form in which Matches_Utf8 searches.
    m_needle = QString::fromStdU32String(needle).toStdString();
}

// Reads "[...]" starting at open; appends the set token and returns the position of "]",
// or npos (nothing appended) when the list is not closed.
size_t Like_Pattern::Parse_Set(const std::u32string &pattern, size_t open)
{
    // The first "]" after the opening one closes the list, so "[]" is an empty set that matches no
    // character.
    size_t close = pattern.find(U']', open + 1);
    if (close == std::u32string::npos)
        return close;
    Token token;
    token.kind = Kind::Set;
    size_t i = open + 1;
    // "!" negates only when something follows it: "[!]" is a set holding "!".
    if (i < close && pattern[i] == U'!' && i + 1 < close) {
        token.negated = true;
        ++i;
    }
    for (; i < close; ++i) {
        // "[a-cx]" gives the ranges a–c and x–x. A "-" that comes first or last, as in "[a-]",
        // stands for itself.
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
        // Any_Run never matches a single character here; Matches_Folded handles it.
        break;
    }
    return false;
}

// Wildcard matching with one back-tracking point (the last "%"): linear in practice and
// never worse than text length times pattern length.
bool Like_Pattern::Matches(std::string_view gbk_text) const { return Matches_Folded(Folded(gbk_text)); }

// Case folding as Matches does it, into a buffer kept per thread (a search calls this once per record).
bool Like_Pattern::Matches_Utf8(std::string_view utf8_text) const
{
    if (!m_needle.empty())
        return utf8_text.find(m_needle) != std::string_view::npos;
    thread_local std::u32string text;
    text.clear();
    // For ASCII text, folding only lowercases A–Z, so it is done by hand without Qt.
    if (Is_Ascii(utf8_text)) {
        for (char c : utf8_text)
            text += c >= 'A' && c <= 'Z' ? char32_t(c - 'A' + 'a') : char32_t(static_cast<unsigned char>(c));
        return Matches_Folded(text);
    }
    const QString folded = QString::fromUtf8(utf8_text.data(), qsizetype(utf8_text.size())).toCaseFolded();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        // The folded QString is UTF-16: a surrogate pair becomes one code point, and a lone
        // surrogate becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate())
            text += QChar::surrogateToUcs4(c, folded[++i]);
        else
            text += c.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(c.unicode());
    }
    return Matches_Folded(text);
}

bool Like_Pattern::Matches_Folded(std::u32string_view text) const
{
    // star is the last run token and star_text is where it began. For "a%b" on "axb": a matches,
    // the run sets star, b fails on x, so the run takes x and b is retried at t=2, where it
    // matches.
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
    // Once the text is used up, only trailing runs may remain. So an empty text matches only a
    // pattern made of runs alone.
    while (p < m_tokens.size() && m_tokens[p].kind == Kind::Any_Run)
        ++p;
    return p == m_tokens.size();
}
