/*
 * Collects the font and colour tables as the walker feeds them words and bytes. A font entry's
 * bytes wait until a Unicode unit comes or the entry ends, and are then decoded with the entry's
 * code page or, when it has none, the document's. Colours are numbered by the order in which their
 * entries end.
 */
#include "platform/rtf/Rtf_Tables.h"

#include "platform/rtf/Rtf_Text.h"

#include <algorithm>

namespace Rtf {

void Font_Table::Start_Entry(int number)
{
    End_Entry();
    // Once Max_Fonts are kept, a new number is ignored, but a number already kept may still be
    // redefined and replaces its entry.
    m_entry_open = m_fonts.size() < Max_Fonts || m_fonts.count(number) > 0;
    m_entry_number = number;
}

void Font_Table::Set_Entry_Code_Page(int code_page) { m_entry.code_page = code_page; }

void Font_Table::Add_Byte(char byte)
{
    if (m_entry_open)
        m_entry_bytes += byte;
}

void Font_Table::Add_Unit(QChar unit)
{
    if (!m_entry_open)
        return;
    // Decoding the waiting bytes first keeps them ahead of the unit, in the order they were read.
    Decode_Bytes();
    m_entry.name += unit;
}

void Font_Table::End_Entry()
{
    if (!m_entry_open)
        return;
    Decode_Bytes();
    m_entry.name = Clean_Font_Name(m_entry.name);
    m_fonts[m_entry_number] = m_entry;
    m_entry_open = false;
    m_entry = Font();
}

void Font_Table::Decode_Bytes()
{
    m_entry.name += m_decoder.Decode(m_entry_bytes, m_entry.code_page ? m_entry.code_page : m_document_code_page);
    m_entry_bytes.clear();
}

int Font_Table::Code_Page_Of(int font) const
{
    auto found = m_fonts.find(font);
    // An entry with code page 0 follows \ansicpg, as an unknown font does.
    if (found == m_fonts.end() || found->second.code_page == 0)
        return m_document_code_page;
    return found->second.code_page;
}

QString Font_Table::Name_Of(int font) const
{
    auto found = m_fonts.find(font);
    return found == m_fonts.end() ? QString() : found->second.name;
}

void Color_Table::Clear()
{
    m_colors.clear();
    m_entry_set = false;
    m_red = m_green = m_blue = 0;
}

bool Color_Table::Set_Component(std::string_view word, int value)
{
    // Values are clamped before use, so \red300 gives 255.
    value = std::clamp(value, 0, 255);
    if (word == "red")
        m_red = value;
    else if (word == "green")
        m_green = value;
    else if (word == "blue")
        m_blue = value;
    else
        return false;
    m_entry_set = true;
    return true;
}

void Color_Table::End_Entry()
{
    // For "{\colortbl;\red255\green0\blue0;}", index 0 has no colour (the default) and index 1 is
    // red.
    m_colors.push_back(m_entry_set ? std::optional<QColor>(QColor(m_red, m_green, m_blue)) : std::nullopt);
    m_entry_set = false;
    m_red = m_green = m_blue = 0;
}

std::optional<QColor> Color_Table::Color_Of(int index) const
{
    // A negative index or one past the entries gives the default colour.
    if (index < 0 || std::size_t(index) >= m_colors.size())
        return std::nullopt;
    return m_colors[std::size_t(index)];
}

} // namespace Rtf
