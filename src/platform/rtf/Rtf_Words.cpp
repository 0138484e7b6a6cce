/*
 * Recognises RTF text and sorts single control words for the readers: whether a destination's
 * group is passed over, which Unkept bit flag a word raises, which character a word stands for and
 * whether it ends a paragraph. Each function is a stateless lookup by exact, case-sensitive match,
 * so the readers may call them in any order.
 */
#include "platform/rtf/Rtf_Words.h"

#include <algorithm>
#include <array>
#include <map>

namespace Rtf {

bool Is_Rtf(std::string_view text)
{
    // Leading spaces, tabs and line ends are passed over, and empty or all-blank text has no
    // start, so it is not RTF. For "\r\n  {\rtf1..." start is 4 and the check succeeds, while
    // "{\RTF" fails because the match is case-sensitive.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start).starts_with("{\\rtf");
}

bool Is_Skipped_Destination(std::string_view word)
{
    // This is a linear search over a constant array, and only whole words match, so "headerl" is
    // skipped but "head" is not. Several of these words also map to a kind in Unkept_Kind_Of, so a
    // reader can both skip the group and note what is lost.
    static constexpr std::array<std::string_view, 26> skipped {"stylesheet",
                                                               "info",
                                                               "pict",
                                                               "object",
                                                               "header",
                                                               "headerl",
                                                               "headerr",
                                                               "headerf",
                                                               "footer",
                                                               "footerl",
                                                               "footerr",
                                                               "footerf",
                                                               "footnote",
                                                               "listtable",
                                                               "listoverridetable",
                                                               "revtbl",
                                                               "rsidtbl",
                                                               "fldinst",
                                                               "nonshppict",
                                                               "shpinst",
                                                               "themedata",
                                                               "colorschememapping",
                                                               "latentstyles",
                                                               "datastore",
                                                               "xmlnstbl",
                                                               "filetbl"};
    return std::find(skipped.begin(), skipped.end(), word) != skipped.end();
}

unsigned Unkept_Kind_Of(std::string_view word)
{
    // Each word yields a single flag that a reader can OR into a set. For example, "fldinst" gives
    // Unkept_Field, 1u << 3 = 8, and with "footnote" added the set is 8 | 32 = 40. "pict" is
    // absent, so it gives 0 here.
    static const std::map<std::string_view, unsigned> kinds {
        {"shp", Unkept_Picture},           {"shpinst", Unkept_Picture},
        {"object", Unkept_Object},         {"objdata", Unkept_Object},
        {"nesttableprops", Unkept_Table},  {"field", Unkept_Field},
        {"fldinst", Unkept_Field},

        {"listtable", Unkept_List},        {"ls", Unkept_List},
        {"pntext", Unkept_List},           {"pn", Unkept_List},
        {"listtext", Unkept_List},         {"footnote", Unkept_Note},
        {"annotation", Unkept_Note},       {"header", Unkept_Header_Footer},
        {"headerl", Unkept_Header_Footer}, {"headerr", Unkept_Header_Footer},
        {"headerf", Unkept_Header_Footer}, {"footer", Unkept_Header_Footer},
        {"footerl", Unkept_Header_Footer}, {"footerr", Unkept_Header_Footer},
        {"footerf", Unkept_Header_Footer}};
    auto found = kinds.find(word);
    return found == kinds.end() ? 0u : found->second;
}

std::optional<QChar> Special_Character(std::string_view word)
{
    // "cell" maps to a tab like "tab" does, so the cells of a row read as tab-separated text.
    // "line" gives the line separator that the writer turns back into \line.
    static const std::map<std::string_view, char16_t> characters {
        {"tab", u'\t'},           {"cell", u'\t'},          {"line", u'\x2028'},    {"emdash", u'\x2014'},
        {"endash", u'\x2013'},    {"bullet", u'\x2022'},    {"lquote", u'\x2018'},  {"rquote", u'\x2019'},
        {"ldblquote", u'\x201c'}, {"rdblquote", u'\x201d'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}};
    auto found = characters.find(word);
    if (found == characters.end())
        return std::nullopt;
    return QChar(found->second);
}

bool Ends_Paragraph(std::string_view word) { return word == "par" || word == "row" || word == "page"; }

} // namespace Rtf
