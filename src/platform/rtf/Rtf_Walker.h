#pragma once

#include "platform/rtf/Rtf_Code_Pages.h"
#include "platform/rtf/Rtf_Format.h"
#include "platform/rtf/Rtf_Lexer.h"
#include "platform/rtf/Rtf_Tables.h"
#include "platform/rtf/Rtf_Words.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Rtf {

enum class Destination { Text, Font_Table, Color_Table, Picture, Skip };

// A {\pict ...} group as read: its kind, its size words as written, and its data.
struct Picture
{
    std::string kind;                      // "pngblip", "jpegblip", "dibitmap"; another kind is not kept
    std::string words;                     // the size words (\picw, \picwgoal, \picscalex, ...) as RTF text
    std::string hex;                       // the data as hexadecimal digits
    std::string binary;                    // the data of \binN
    int width_twips = 0, height_twips = 0; // \picwgoal, \pichgoal
};

// What a group sets; its inner groups start from it.
struct Group_State
{
    Char_Format chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool in_table = false; // \intbl: the paragraph is in a table's cell
    int unicode_skip = 1;
    Destination destination = Destination::Text;
};

// Walks RTF text for a reader: keeps the group stack and each group's destination (groups
// nested deeper than Max_Group_Depth are passed over whole), reads the font and colour tables
// and the document's code page, passes over the \ucN fallback characters that follow \uN and
// stops at the document's closing brace. The reader derives from Walker<Reader> and is handed
// only what belongs to the text, through four functions of its own:
//   bool Format_Word(const Token &token)  a control word that may set the format (\f, \plain,
//                                         \b, \qc, ...); false when it does not
//   void Add_Char(QChar c)                a character of the text
//   std::string &Text_Bytes()             where bytes of the text in the group's format gather
//                                         until the reader decodes them
//   void End_Paragraph()                  \par, \row or \page
//   void Add_Picture(const Picture &p)    a picture of the text (only when Reader::Keeps_Pictures;
//                                         other readers pass pictures over as content not kept)
// (a template rather than virtual functions: the diary's search reads every page through it).
template <class Reader>
class Walker
{
protected:
    Walker()
        : m_fonts(m_decoder)
    {
    }
    Walker(const Walker &) = delete;
    Walker &operator=(const Walker &) = delete;

    /** Reads the text up to the document's closing brace or the text's end. */
    void Walk(std::string_view rtf);

    /** The innermost open group; the reader is called only while there is one. */
    Group_State &State() { return m_stack.back(); }
    /** The innermost group still open where the walk stopped, or a group's defaults. */
    Group_State Final_State() const { return m_stack.empty() ? Group_State() : m_stack.back(); }
    /** The font of \deff. */
    int Default_Font() const { return m_default_font; }
    const Font_Table &Fonts() const { return m_fonts; }
    const Color_Table &Colors() const { return m_colors; }
    /** Bytes of the text, decoded with the font's code page. */
    QString Decode(std::string_view bytes, int font) { return m_decoder.Decode(bytes, m_fonts.Code_Page_Of(font)); }
    /** Groups nested too deep were passed over. */
    bool Passed_Over_Deep_Groups() const { return m_passed_over; }
    /** Content the reader could not keep (Unkept flags). */
    void Note_Unkept(unsigned kinds) { m_unkept |= kinds; }
    /** The kinds of content (Unkept flags) that were passed over, deep groups included. */
    unsigned Unkept_Content() const { return m_unkept | (m_passed_over ? Unkept_Deep_Groups : 0u); }

private:
    Reader &Self() { return static_cast<Reader &>(*this); }
    bool In_Text() const;
    bool In_Picture() const;
    void Picture_Word(const Token &token);
    void Handle(const Token &token, Lexer &lexer);
    bool Skips_Fallback(const Token &token);
    void Start_Group();
    void End_Group();
    void Word(const Token &token, Lexer &lexer, bool after_star);
    bool Destination_Word(std::string_view word);
    void Font_Table_Word(const Token &token);
    void Text_Word(const Token &token);
    bool Document_Word(const Token &token);
    void Symbol(char value);
    void Byte(char value, bool literal);

    Code_Page_Decoder m_decoder;
    Font_Table m_fonts;
    Color_Table m_colors;
    std::vector<Group_State> m_stack;
    int m_overflow_depth = 0;
    bool m_passed_over = false;
    unsigned m_unkept = 0;
    bool m_after_star = false; // the token before was \*
    Picture m_picture;
    int m_fallback_left = 0;
    bool m_done = false;
    int m_default_font = 0;
};

template <class Reader>
void Walker<Reader>::Walk(std::string_view rtf)
{
    Lexer lexer(rtf);
    while (!m_done) {
        // The bulk of a page, its characters, is taken in runs rather than token by token.
        if (In_Text() && lexer.At_Byte_Run())
            lexer.Take_Byte_Run(Self().Text_Bytes());
        else if (In_Picture() && lexer.At_Byte_Run())
            lexer.Take_Byte_Run(m_picture.hex);
        Token token = lexer.Next();
        if (token.kind == Token::Kind::End)
            return;
        Handle(token, lexer);
    }
}

template <class Reader>
bool Walker<Reader>::In_Picture() const
{
    return m_fallback_left == 0 && m_overflow_depth == 0 && !m_stack.empty() &&
           m_stack.back().destination == Destination::Picture;
}

template <class Reader>
bool Walker<Reader>::In_Text() const
{
    return m_fallback_left == 0 && m_overflow_depth == 0 && !m_stack.empty() &&
           m_stack.back().destination == Destination::Text;
}

template <class Reader>
void Walker<Reader>::Handle(const Token &token, Lexer &lexer)
{
    if (Skips_Fallback(token))
        return;
    bool after_star = std::exchange(m_after_star, false);
    if (token.kind == Token::Kind::Group_Start)
        return Start_Group();
    if (token.kind == Token::Kind::Group_End)
        return End_Group();
    if (m_stack.empty() || m_overflow_depth > 0)
        return;
    switch (token.kind) {
    case Token::Kind::Word:
        if (after_star || State().destination == Destination::Text)
            m_unkept |= Unkept_Kind_Of(token.word);
        return Word(token, lexer, after_star);
    case Token::Kind::Symbol:
        return Symbol(token.value);
    case Token::Kind::Byte:
        return Byte(token.value, false);
    case Token::Kind::Text:
        return Byte(token.value, true);
    default:
        return;
    }
}

// After \uN the next \ucN characters stand in for readers without Unicode; a brace ends them.
template <class Reader>
bool Walker<Reader>::Skips_Fallback(const Token &token)
{
    if (m_fallback_left <= 0)
        return false;
    if (token.kind == Token::Kind::Group_Start || token.kind == Token::Kind::Group_End) {
        m_fallback_left = 0;
        return false;
    }
    --m_fallback_left;
    return true;
}

template <class Reader>
void Walker<Reader>::Start_Group()
{
    if (m_stack.size() >= Max_Group_Depth || m_overflow_depth > 0) {
        ++m_overflow_depth;
        m_passed_over = true;
        return;
    }
    m_stack.push_back(m_stack.empty() ? Group_State() : State());
}

template <class Reader>
void Walker<Reader>::End_Group()
{
    if (m_overflow_depth > 0) {
        --m_overflow_depth;
        return;
    }
    if (m_stack.empty())
        return;
    if (State().destination == Destination::Font_Table)
        m_fonts.End_Entry();
    if (m_stack.size() == 1) {
        m_done = true; // the document's closing brace: what follows is not RTF
        return;
    }
    bool picture_ends =
        State().destination == Destination::Picture && m_stack[m_stack.size() - 2].destination != Destination::Picture;
    m_stack.pop_back();
    if constexpr (Reader::Keeps_Pictures) {
        if (picture_ends)
            Self().Add_Picture(std::exchange(m_picture, Picture()));
    }
}

template <class Reader>
void Walker<Reader>::Word(const Token &token, Lexer &lexer, bool after_star)
{
    if (token.word == "bin" && State().destination == Destination::Picture)
        return lexer.Take_Bytes(token.has_parameter ? token.parameter : 0, m_picture.binary);
    if (token.word == "bin")
        return lexer.Skip_Bytes(token.has_parameter ? token.parameter : 0);
    Destination destination = State().destination;
    if (destination == Destination::Skip && after_star && token.word == "shppict") {
        State().destination = Destination::Text; // {\*\shppict {\pict ...}}: the picture of a shape
        return;
    }
    if (destination == Destination::Skip || Destination_Word(token.word))
        return;
    if (token.word == "uc") {
        State().unicode_skip = std::max(0, token.parameter);
        return;
    }
    switch (destination) {
    case Destination::Font_Table:
        return Font_Table_Word(token);
    case Destination::Picture:
        return Picture_Word(token);
    case Destination::Color_Table:
        m_colors.Set_Component(token.word, token.parameter);
        return;
    default:
        return Text_Word(token);
    }
}

template <class Reader>
bool Walker<Reader>::Destination_Word(std::string_view word)
{
    if (word == "fonttbl") {
        State().destination = Destination::Font_Table;
    } else if (word == "colortbl") {
        State().destination = Destination::Color_Table;
        m_colors.Clear();
    } else if (word == "pict") {
        State().destination = Reader::Keeps_Pictures ? Destination::Picture : Destination::Skip;
        m_picture = Picture();
        if (!Reader::Keeps_Pictures)
            m_unkept |= Unkept_Picture;
    } else if (Is_Skipped_Destination(word)) {
        State().destination = Destination::Skip;
    } else {
        return false;
    }
    return true;
}

// The kind of a picture, and the words that size it; every other word of the group is passed over.
template <class Reader>
void Walker<Reader>::Picture_Word(const Token &token)
{
    static constexpr std::string_view kinds[] = {"pngblip", "jpegblip", "dibitmap",   "wmetafile",
                                                 "emfblip", "macpict",  "pmmetafile", "wbitmap"};
    static constexpr std::string_view sizes[] = {"picw",      "pich",     "picwgoal", "pichgoal", "picscalex",
                                                 "picscaley", "piccropl", "piccropr", "piccropt", "piccropb"};
    std::string_view word = token.word;
    if (std::find(std::begin(kinds), std::end(kinds), word) != std::end(kinds)) {
        m_picture.kind = m_picture.kind.empty() ? std::string(word) : "mixed";
    } else if (std::find(std::begin(sizes), std::end(sizes), word) != std::end(sizes)) {
        m_picture.words += "\\" + std::string(word) + std::to_string(token.parameter);
        if (word == "picwgoal")
            m_picture.width_twips = token.parameter;
        else if (word == "pichgoal")
            m_picture.height_twips = token.parameter;
    }
}

template <class Reader>
void Walker<Reader>::Font_Table_Word(const Token &token)
{
    if (token.word == "f") {
        m_fonts.Start_Entry(token.parameter);
    } else if (token.word == "fcharset") {
        m_fonts.Set_Entry_Code_Page(Code_Page_Of_Charset(token.parameter));
    } else if (token.word == "cpg") {
        m_fonts.Set_Entry_Code_Page(std::max(0, token.parameter));
    } else if (token.word == "u") {
        m_fonts.Add_Unit(Unicode_Unit(token.parameter));
        m_fallback_left = State().unicode_skip;
    }
}

template <class Reader>
void Walker<Reader>::Text_Word(const Token &token)
{
    if (Document_Word(token) || Self().Format_Word(token))
        return;
    if (Ends_Paragraph(token.word))
        return Self().End_Paragraph();
    if (std::optional<QChar> c = Special_Character(token.word))
        Self().Add_Char(*c);
}

template <class Reader>
bool Walker<Reader>::Document_Word(const Token &token)
{
    std::string_view word = token.word;
    if (word == "deff") {
        m_default_font = State().chars.font = token.parameter;
    } else if (word == "ansi") {
        m_fonts.Set_Document_Code_Page(1252);
    } else if (word == "ansicpg" && token.parameter > 0) {
        m_fonts.Set_Document_Code_Page(token.parameter);
    } else if (word == "mac") {
        m_fonts.Set_Document_Code_Page(10000);
    } else if (word == "pc") {
        m_fonts.Set_Document_Code_Page(437);
    } else if (word == "pca") {
        m_fonts.Set_Document_Code_Page(850);
    } else if (word == "u") {
        Self().Add_Char(Unicode_Unit(token.parameter));
        m_fallback_left = State().unicode_skip;
    } else {
        return false;
    }
    return true;
}

template <class Reader>
void Walker<Reader>::Symbol(char value)
{
    if (value == '*') {
        m_after_star = true;
        State().destination = Destination::Skip; // {\* ...}: a group this reader does not know
        return;
    }
    if (value == '\\' || value == '{' || value == '}')
        return Byte(value, false);
    if (State().destination != Destination::Text)
        return;
    if (value == '~')
        Self().Add_Char(QChar(0x00a0));
    else if (value == '_')
        Self().Add_Char(QChar(0x2011));
}

template <class Reader>
void Walker<Reader>::Byte(char value, bool literal)
{
    switch (State().destination) {
    case Destination::Text:
        if (literal && value == '\t')
            Self().Add_Char(u'\t');
        else if (!literal || static_cast<unsigned char>(value) >= 0x20)
            Self().Text_Bytes() += value;
        return;
    case Destination::Font_Table:
        if (literal && value == ';')
            m_fonts.End_Entry();
        else
            m_fonts.Add_Byte(value);
        return;
    case Destination::Color_Table:
        if (literal && value == ';')
            m_colors.End_Entry();
        return;
    case Destination::Picture:
        if (literal)
            m_picture.hex += value;
        return;
    case Destination::Skip:
        return;
    }
}

} // namespace Rtf
