#include "platform/rtf/Rtf.h"

#include "platform/core/Codec.h"
#include "platform/rtf/Rtf_Format.h"
#include "platform/rtf/Rtf_Code_Pages.h"
#include "platform/rtf/Rtf_Document_Builder.h"
#include "platform/rtf/Rtf_Lexer.h"
#include "platform/rtf/Rtf_Tables.h"
#include "platform/rtf/Rtf_Text.h"
#include "platform/rtf/Rtf_Words.h"

#include <QColor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace Rtf {

namespace {

enum class Destination { Text, Font_Table, Color_Table, Skip };

struct Group_State
{
    Char_Format chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicode_skip = 1;
    Destination destination = Destination::Text;
};

constexpr std::array<std::string_view, 17> Underline_Words{
    "ul",       "uld",        "uldash",     "uldashd",   "uldashdd",   "uldb",
    "ulhwave",  "ulldash",    "ulth",       "ulthd",     "ulthdash",   "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw",      "ulwave"};

template <std::size_t N> bool Contains(const std::array<std::string_view, N> &words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool Switch_Value(const Token &token) { return !token.has_parameter || token.parameter != 0; }

class Reader
{
public:
    explicit Reader(QTextDocument &document) : m_builder(document), m_fonts(m_decoder) {}
    void Run(std::string_view rtf);

private:
    void Handle(const Token &token, Lexer &lexer);
    bool Skips_Fallback(const Token &token);
    void Start_Group();
    void End_Group();
    void Word(const Token &token, Lexer &lexer);
    bool Destination_Word(std::string_view word);
    void Font_Table_Word(const Token &token);
    void Color_Table_Word(const Token &token);
    bool Document_Word(const Token &token);
    bool Character_Word(const Token &token);
    bool Paragraph_Word(const Token &token);
    void Special_Character_Word(std::string_view word);
    void Symbol(char value);
    void Byte(char value, bool literal);
    void Add_Byte(char byte);
    void Add_Char(QChar c);
    void Start_Run();
    void Flush_Run();
    void End_Paragraph();
    QTextCharFormat Format_Of(const Char_Format &chars) const;
    Group_State &State() { return m_stack.back(); }

    Document_Builder m_builder;
    Code_Page_Decoder m_decoder;
    std::vector<Group_State> m_stack;
    int m_overflow_depth = 0;
    int m_fallback_left = 0;
    bool m_done = false;
    int m_default_font = 0;
    Font_Table m_fonts;
    Color_Table m_colors;
    Char_Format m_run_chars;
    std::string m_run_bytes;
    QString m_run_text;
};

void Reader::Run(std::string_view rtf)
{
    Lexer lexer(rtf);
    for (Token token = lexer.Next(); token.kind != Token::Kind::End && !m_done; token = lexer.Next())
        Handle(token, lexer);
    Flush_Run();
    Group_State last = m_stack.empty() ? Group_State() : m_stack.back();
    m_builder.Finish(last.alignment, Format_Of(last.chars));
}

void Reader::Handle(const Token &token, Lexer &lexer)
{
    if (Skips_Fallback(token))
        return;
    if (token.kind == Token::Kind::Group_Start)
        return Start_Group();
    if (token.kind == Token::Kind::Group_End)
        return End_Group();
    if (m_stack.empty() || m_overflow_depth > 0)
        return;
    switch (token.kind) {
    case Token::Kind::Word: return Word(token, lexer);
    case Token::Kind::Symbol: return Symbol(token.value);
    case Token::Kind::Byte: return Byte(token.value, false);
    case Token::Kind::Text: return Byte(token.value, true);
    default: return;
    }
}

// After \uN the next \ucN characters stand in for readers without Unicode; a brace ends them.
bool Reader::Skips_Fallback(const Token &token)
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

void Reader::Start_Group()
{
    if (m_stack.size() >= Max_Group_Depth || m_overflow_depth > 0) {
        ++m_overflow_depth;
        return;
    }
    m_stack.push_back(m_stack.empty() ? Group_State() : State());
}

void Reader::End_Group()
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
    m_stack.pop_back();
}

void Reader::Word(const Token &token, Lexer &lexer)
{
    if (token.word == "bin") {
        lexer.Skip_Bytes(token.has_parameter ? token.parameter : 0);
        return;
    }
    Destination destination = State().destination;
    if (destination == Destination::Skip || Destination_Word(token.word))
        return;
    if (token.word == "uc") {
        State().unicode_skip = std::max(0, token.parameter);
        return;
    }
    if (destination == Destination::Font_Table)
        return Font_Table_Word(token);
    if (destination == Destination::Color_Table)
        return Color_Table_Word(token);
    if (Document_Word(token) || Character_Word(token) || Paragraph_Word(token))
        return;
    Special_Character_Word(token.word);
}

bool Reader::Destination_Word(std::string_view word)
{
    if (word == "fonttbl") {
        State().destination = Destination::Font_Table;
    } else if (word == "colortbl") {
        State().destination = Destination::Color_Table;
        m_colors.Clear();
    } else if (Is_Skipped_Destination(word)) {
        State().destination = Destination::Skip;
    } else {
        return false;
    }
    return true;
}

void Reader::Font_Table_Word(const Token &token)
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

void Reader::Color_Table_Word(const Token &token)
{
    m_colors.Set_Component(token.word, token.parameter);
}

bool Reader::Document_Word(const Token &token)
{
    std::string_view word = token.word;
    if (word == "deff") {
        m_default_font = token.parameter;
        State().chars.font = token.parameter;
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
        Add_Char(Unicode_Unit(token.parameter));
        m_fallback_left = State().unicode_skip;
    } else {
        return false;
    }
    return true;
}

bool Reader::Character_Word(const Token &token)
{
    Char_Format &chars = State().chars;
    std::string_view word = token.word;
    if (word == "plain") {
        chars = Char_Format();
        chars.font = m_default_font;
    } else if (word == "f") {
        chars.font = token.parameter;
    } else if (word == "fs") {
        if (token.parameter > 0)
            chars.half_points = std::min(token.parameter, Max_Half_Points);
    } else if (word == "b") {
        chars.bold = Switch_Value(token);
    } else if (word == "i") {
        chars.italic = Switch_Value(token);
    } else if (word == "strike" || word == "striked") {
        chars.strike = Switch_Value(token);
    } else if (Contains(Underline_Words, word)) {
        chars.underline = Switch_Value(token);
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "cf") {
        chars.color = token.parameter;
    } else {
        return false;
    }
    return true;
}

bool Reader::Paragraph_Word(const Token &token)
{
    Qt::Alignment &alignment = State().alignment;
    std::string_view word = token.word;
    if (word == "pard" || word == "ql")
        alignment = Qt::AlignLeft;
    else if (word == "qc")
        alignment = Qt::AlignHCenter;
    else if (word == "qr")
        alignment = Qt::AlignRight;
    else if (word == "qj")
        alignment = Qt::AlignJustify;
    else
        return false;
    return true;
}

void Reader::Special_Character_Word(std::string_view word)
{
    if (Ends_Paragraph(word))
        return End_Paragraph();
    if (std::optional<QChar> c = Special_Character(word))
        Add_Char(*c);
}

void Reader::Symbol(char value)
{
    if (value == '*') {
        State().destination = Destination::Skip; // {\* ...}: a group this reader does not know
        return;
    }
    if (value == '\\' || value == '{' || value == '}')
        return Byte(value, false);
    if (State().destination != Destination::Text)
        return;
    if (value == '~')
        Add_Char(QChar(0x00a0));
    else if (value == '_')
        Add_Char(QChar(0x2011));
}

void Reader::Byte(char value, bool literal)
{
    switch (State().destination) {
    case Destination::Text:
        if (literal && value == '\t')
            Add_Char(u'\t');
        else if (!literal || static_cast<unsigned char>(value) >= 0x20)
            Add_Byte(value);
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
    case Destination::Skip:
        return;
    }
}

// Text gathers in a run of one character format; bytes wait for the next character so that
// the two bytes of a GBK character decode together.
void Reader::Add_Byte(char byte)
{
    Start_Run();
    m_run_bytes += byte;
}

void Reader::Add_Char(QChar c)
{
    Start_Run();
    m_run_text += m_decoder.Decode(m_run_bytes, m_fonts.Code_Page_Of(m_run_chars.font));
    m_run_bytes.clear();
    m_run_text += c;
}

void Reader::Start_Run()
{
    if (State().chars == m_run_chars)
        return;
    Flush_Run();
    m_run_chars = State().chars;
}

void Reader::Flush_Run()
{
    m_run_text += m_decoder.Decode(m_run_bytes, m_fonts.Code_Page_Of(m_run_chars.font));
    m_run_bytes.clear();
    m_builder.Insert(Clean_Text(m_run_text), Format_Of(m_run_chars));
    m_run_text.clear();
}

void Reader::End_Paragraph()
{
    Flush_Run();
    m_builder.End_Paragraph(State().alignment, Format_Of(State().chars));
}

QTextCharFormat Reader::Format_Of(const Char_Format &chars) const
{
    QTextCharFormat format;
    QString family = m_fonts.Name_Of(chars.font);
    if (family.isEmpty())
        family = m_fonts.Name_Of(m_default_font);
    if (!family.isEmpty())
        format.setFontFamilies(QStringList{family});
    format.setFontPointSize(chars.half_points / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    if (std::optional<QColor> color = m_colors.Color_Of(chars.color))
        format.setForeground(*color);
    return format;
}

} // namespace

bool Read(std::string_view rtf, QTextDocument &document)
{
    bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    bool is_rtf = Is_Rtf(rtf);
    if (is_rtf)
        Reader(document).Run(rtf);
    else
        document.setPlainText(Codec::To_Unicode(rtf));
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return is_rtf;
}

} // namespace Rtf
