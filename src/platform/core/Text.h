#pragma once

#include <string>
#include <string_view>

// Texts as the program counts them: GBK bytes, lengths in bytes, positions 1-based.
namespace Text {

inline int Length(std::string_view text) { return int(text.size()); }

/** Position (1-based) of find in text from position start, or -1; ignore_case folds A-Z only. */
int Find(std::string_view text, std::string_view find, int start = 1, bool ignore_case = false);

/** Position (1-based) of the last find in text, or -1. */
int Find_Last(std::string_view text, std::string_view find, bool ignore_case = false);

/** The leading number of text ("12abc" -> 12, " -3.5" -> -3.5, "abc" -> 0). */
double To_Number(std::string_view text);

/** The leading number, cut to an integer. */
int To_Int(std::string_view text);

/** A number as text: integers without a decimal point. */
std::string From_Number(double value);

/** length bytes from position start (1-based), clipped to the text. */
std::string Middle(std::string_view text, int start, int length);
std::string Left(std::string_view text, int length);
std::string Right(std::string_view text, int length);

std::string To_Lower_Ascii(std::string_view text);

/** The bytes of the character at index at: 1, 2 (GBK) or 4 (GB18030), never past the end. */
int Character_Width(std::string_view text, size_t at);

/**
 * The file name of a GBK path: what follows its last "/" or "\\" that is a character of its own,
 * never the second byte of a GBK character (such as 謀, bytes D6 5C).
 */
std::string File_Name_Part(std::string_view path);

/** A-Z made lower case where they are characters of their own, not second bytes of GBK ones. */
std::string To_Lower_Letters(std::string_view text);
std::string To_Upper_Ascii(std::string_view text);

/** Text with blanks (spaces, tabs, line ends) removed from both ends. */
std::string Trim(std::string_view text);

/** Replaces every occurrence of find (case-sensitive); an empty find changes nothing. */
std::string Replace_All(std::string_view text, std::string_view find, std::string_view replacement);

/** The longest prefix of text that is at most max_bytes and does not split a GBK character. */
std::string Cut_At_Character(std::string_view text, int max_bytes);

} // namespace Text
