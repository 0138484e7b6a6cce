#pragma once

#include "platform/rtf/Rtf_Code_Pages.h"

#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Rtf {

// The font table of a document as it is read: each font number's name and code page.
// Only the first Max_Fonts entries are kept: the editor's document looks up every new
// character format among those that differ from it only by font name one by one, so a
// crafted table of many thousand fonts would make reading take minutes. Text in a font
// that is not kept takes the default font (\\deff).
class Font_Table
{
public:
    static constexpr std::size_t Max_Fonts = 256;

    explicit Font_Table(Code_Page_Decoder &decoder)
        : m_decoder(decoder)
    {
    }

    /** The code page of \ansicpg, used by fonts without a character set of their own. */
    void Set_Document_Code_Page(int code_page) { m_document_code_page = code_page; }
    /** \fN inside the table: ends the entry before, if any, and starts this one. */
    void Start_Entry(int number);
    /** \fcharsetN or \cpgN of the entry; 0 for the document's code page. */
    void Set_Entry_Code_Page(int code_page);
    void Add_Byte(char byte);
    void Add_Unit(QChar unit);
    /** ";" or the end of the entry's group. */
    void End_Entry();

    /** The code page of text in the font; an unknown font uses the document's. */
    int Code_Page_Of(int font) const;
    /** The font's name, or "" when the table has none. */
    QString Name_Of(int font) const;

private:
    struct Font
    {
        QString name;
        int code_page = 0;
    };

    void Decode_Bytes();

    Code_Page_Decoder &m_decoder;
    int m_document_code_page = 1252;
    std::map<int, Font> m_fonts;
    bool m_entry_open = false;
    int m_entry_number = 0;
    Font m_entry;
    std::string m_entry_bytes;
};

// The colour table: entries end with ";", an entry without components is the default colour.
class Color_Table
{
public:
    void Clear();
    /** \redN, \greenN or \blueN; false for other words. */
    bool Set_Component(std::string_view word, int value);
    void End_Entry();
    /** The colour of \cfN, or none for the default colour and unknown entries. */
    std::optional<QColor> Color_Of(int index) const;

private:
    std::vector<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_entry_set = false;
};

} // namespace Rtf
