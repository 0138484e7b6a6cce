#pragma once

#include <QChar>
#include <cstddef>
#include <optional>
#include <string_view>

// Control words that the page reader and the plain-text reader treat alike.
namespace Rtf {

/** Groups nested deeper than this are passed over, so hostile nesting costs no memory. */
constexpr std::size_t Max_Group_Depth = 1000;

/** The text begins (after blanks) with "{\\rtf". */
bool Is_Rtf(std::string_view text);

/** A destination whose group is never text of the page ({\info ...}, {\pict ...}, ...). */
bool Is_Skipped_Destination(std::string_view word);

/** The character a control word stands for (\tab, \emdash, ...); none for other words. */
std::optional<QChar> Special_Character(std::string_view word);

/** \par, \row and \page end a paragraph. */
bool Ends_Paragraph(std::string_view word);

/** \uN counts UTF-16 units from -32768 up; other numbers keep their low 16 bits. */
inline QChar Unicode_Unit(int parameter) { return QChar(char16_t(parameter & 0xFFFF)); }

} // namespace Rtf
