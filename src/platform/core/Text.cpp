/*
 * Searches, slices, converts numbers, folds case and trims GBK text counted in bytes, with 1-based
 * positions and -1 for no match. Helpers that must not take a GBK trail byte for a character of
 * its own step by Character_Width; Cut_At_Character applies the same width rule inline. Case
 * folding and blanks are ASCII only.
 */
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Bytes 0x80 and above are left as they are, so GBK bytes pass through.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The caller guarantees at + find.size() <= text.size(); nothing here checks bounds.
bool Matches_At(std::string_view text, size_t at, std::string_view find, bool ignore_case)
{
    for (size_t i = 0; i < find.size(); ++i) {
        char a = text[at + i], b = find[i];
        if (ignore_case ? Fold(a) != Fold(b) : a != b)
            return false;
    }
    return true;
}

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

namespace Text {

int Find(std::string_view text, std::string_view find, int start, bool ignore_case)
{
    if (start < 1)
        start = 1;
    if (find.empty() || find.size() > text.size())
        return -1;
    // Example: text "abcabc", find "bc", start 3 tries index 2 "ca", 3 "ab", 4 "bc" and returns 5.
    // A start past the last fitting place skips the loop and gives -1.
    for (size_t at = size_t(start - 1); at + find.size() <= text.size(); ++at)
        if (Matches_At(text, at, find, ignore_case))
            return int(at) + 1;
    return -1;
}

int Find_Last(std::string_view text, std::string_view find, bool ignore_case)
{
    if (find.empty() || find.size() > text.size())
        return -1;
    // Starts one past the last fitting index; the post-decrement tests before use, so "abcabc"
    // with "bc" checks index 4 first and returns 5, and the unsigned index never wraps below 0.
    for (size_t at = text.size() - find.size() + 1; at-- > 0;)
        if (Matches_At(text, at, find, ignore_case))
            return int(at) + 1;
    return -1;
}

double To_Number(std::string_view text)
{
    // At most 400 bytes are copied into a terminated buffer; digits beyond them are not read.
    std::string copy(text.substr(0, std::min<size_t>(text.size(), 400)));
    const char *begin = copy.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // strtod would also read hexadecimal, infinities and NaN; only plain decimals count.
    const char *p = begin;
    if (*p == '+' || *p == '-')
        ++p;
    // After an optional sign there must be a digit, or a dot followed by a digit: "-.5" gives
    // -0.5, "." and "abc" give 0.
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
        return 0;
    // So "0x1A" gives 0; a decimal exponent is still read, and "1e400" overflows to infinity and
    // becomes 0 below.
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0;
    double value = std::strtod(begin, nullptr);
    return std::isfinite(value) ? value : 0;
}

int To_Int(std::string_view text)
{
    double value = To_Number(text);
    // Clamps to the int range; values inside it truncate toward zero, so "-3.9" gives -3.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

std::string From_Number(double value)
{
    // Whole values under 1e15 print with no point (3.0 gives "3"); others use 15 significant
    // digits (1e20 gives "1e+20").
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string Middle(std::string_view text, int start, int length)
{
    if (start < 1)
        start = 1;
    // substr clips length at the end: Middle("abcdef", 5, 10) gives "ef".
    if (length <= 0 || size_t(start) > text.size())
        return {};
    return std::string(text.substr(size_t(start - 1), size_t(length)));
}

std::string Left(std::string_view text, int length)
{
    return length <= 0 ? std::string() : std::string(text.substr(0, size_t(length)));
}

std::string Right(std::string_view text, int length)
{
    if (length <= 0)
        return {};
    size_t n = std::min(text.size(), size_t(length));
    return std::string(text.substr(text.size() - n));
}

std::string To_Lower_Ascii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = Fold(c);
    return out;
}

int Character_Width(std::string_view text, size_t at)
{
    if (at >= text.size())
        return 0;
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t width = 1;
    // A lead byte 0x81-0xFE followed by a digit byte is a four-byte GB18030 character, otherwise
    // two bytes; a lead byte that ends the text counts as one.
    if (c >= 0x81 && c <= 0xFE && at + 1 < text.size()) {
        unsigned char next = static_cast<unsigned char>(text[at + 1]);
        width = (next >= 0x30 && next <= 0x39) ? 4 : 2; // GB18030 four-byte form
    }
    return int(std::min(width, text.size() - at));
}

std::string To_Lower_Letters(std::string_view text)
{
    std::string out(text);
    // Only bytes that start a character are folded; a two-byte character's trail byte, which may
    // lie in A-Z, is skipped.
    for (size_t i = 0; i < out.size(); i += size_t(Character_Width(out, i)))
        out[i] = Fold(out[i]);
    return out;
}

std::string File_Name_Part(std::string_view path)
{
    size_t start = 0;
    // Stepping by character keeps a 0x5C trail byte from being taken for a backslash.
    for (size_t i = 0; i < path.size(); i += size_t(Character_Width(path, i)))
        if (path[i] == '/' || path[i] == '\\')
            start = i + 1;
    return std::string(path.substr(start));
}

std::string To_Upper_Ascii(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::string Trim(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && Is_Blank(text[b]))
        ++b;
    while (e > b && Is_Blank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string Replace_All(std::string_view text, std::string_view find, std::string_view replacement)
{
    if (find.empty())
        return std::string(text);
    std::string out;
    size_t at = 0;
    // Search resumes after each hit, so hits never overlap: "aaa" with find "aa" replaces once and
    // keeps the last "a".
    for (size_t hit; (hit = text.find(find, at)) != std::string_view::npos; at = hit + find.size()) {
        out.append(text.substr(at, hit - at));
        out.append(replacement);
    }
    out.append(text.substr(at));
    return out;
}

std::string Cut_At_Character(std::string_view text, int max_bytes)
{
    if (max_bytes <= 0)
        return {};
    size_t limit = std::min(text.size(), size_t(max_bytes));
    size_t i = 0;
    while (i < limit) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t width = 1;
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            width = (next >= 0x30 && next <= 0x39) ? 4 : 2; // GB18030 four-byte form
        }
        // A character that would cross the limit is dropped whole: "a" plus a two-byte character
        // with max_bytes 2 gives "a".
        if (i + width > limit)
            break;
        i += width;
    }
    return std::string(text.substr(0, i));
}

} // namespace Text
