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

/** Kinds of content the readers pass over, which writing the page back would lose (bit flags). */
enum Unkept : unsigned {
    Unkept_Picture = 1u << 0,
    Unkept_Table = 1u << 1,
    Unkept_Object = 1u << 2,
    Unkept_Field = 1u << 3,
    Unkept_List = 1u << 4,
    Unkept_Note = 1u << 5,
    Unkept_Header_Footer = 1u << 6,
    Unkept_Deep_Groups = 1u << 7,
};

/**
 * The kind of content a control word of the text (or the first word after \*) opens; 0 for others
 * and for pictures, which a reader keeps or not by their kind.
 */
unsigned Unkept_Kind_Of(std::string_view word);

/** The character a control word stands for (\tab, \emdash, ...); none for other words. */
std::optional<QChar> Special_Character(std::string_view word);

/** \par, \row and \page end a paragraph. */
bool Ends_Paragraph(std::string_view word);

/** \uN counts UTF-16 units from -32768 up; other numbers keep their low 16 bits. */
inline QChar Unicode_Unit(int parameter) { return QChar(char16_t(parameter & 0xFFFF)); }

} // namespace Rtf
