#include "platform/rtf/Rtf_Plain_Text.h"

#include "platform/core/Codec.h"
#include "platform/rtf/Rtf_Code_Pages.h"
#include "platform/rtf/Rtf_Lexer.h"
#include "platform/rtf/Rtf_Tables.h"
#include "platform/rtf/Rtf_Words.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Rtf {

namespace {

enum class Destination { Text, Font_Table, Skip };

struct Group_State
{
    int font = 0;
    int unicode_skip = 1;
    Destination destination = Destination::Text;
};

class Plain_Reader
{
public:
    Plain_Reader() : m_fonts(m_decoder) {}
    Plain_Text Run(std::string_view rtf);

private:
    void Take_Text_Bytes(Lexer &lexer);
    void Handle(const Token &token, Lexer &lexer);
    bool Skips_Fallback(const Token &token);
    void Start_Group();
    void End_Group();
    void Word(const Token &token, Lexer &lexer);
    void Font_Table_Word(const Token &token);
    void Text_Word(const Token &token);
    void Symbol(char value);
    void Byte(char value, bool literal);
    void Add_Char(QChar c);
    void Flush_Bytes();
    Group_State &State() { return m_stack.back(); }

    Code_Page_Decoder m_decoder;
    Font_Table m_fonts;
    std::vector<Group_State> m_stack;
    int m_overflow_depth = 0;
    int m_fallback_left = 0;
    bool m_done = false;
    int m_default_font = 0;
    int m_bytes_font = 0;
    std::string m_bytes;
    Plain_Text m_result;
};

Plain_Text Plain_Reader::Run(std::string_view rtf)
{
    Lexer lexer(rtf);
    while (!m_done) {
        Take_Text_Bytes(lexer);
        Token token = lexer.Next();
        if (token.kind == Token::Kind::End)
            break;
        Handle(token, lexer);
    }
    Flush_Bytes();
    return std::move(m_result);
}

// The bulk of a page, its characters, taken in runs rather than token by token.
void Plain_Reader::Take_Text_Bytes(Lexer &lexer)
{
    if (m_fallback_left > 0 || m_overflow_depth > 0 || m_stack.empty() || State().destination != Destination::Text)
        return;
    if (State().font != m_bytes_font)
        Flush_Bytes();
    m_bytes_font = State().font;
    lexer.Take_Byte_Run(m_bytes);
}

void Plain_Reader::Handle(const Token &token, Lexer &lexer)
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

bool Plain_Reader::Skips_Fallback(const Token &token)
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

void Plain_Reader::Start_Group()
{
    if (m_stack.size() >= Max_Group_Depth || m_overflow_depth > 0) {
        ++m_overflow_depth;
        m_result.complete = false;
        return;
    }
    m_stack.push_back(m_stack.empty() ? Group_State() : State());
}

void Plain_Reader::End_Group()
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
        m_done = true; // the document's closing brace
        return;
    }
    m_stack.pop_back();
}

void Plain_Reader::Word(const Token &token, Lexer &lexer)
{
    if (token.word == "bin") {
        lexer.Skip_Bytes(token.has_parameter ? token.parameter : 0);
        return;
    }
    Destination destination = State().destination;
    if (destination == Destination::Skip)
        return;
    if (token.word == "fonttbl") {
        State().destination = Destination::Font_Table;
    } else if (token.word == "colortbl" || Is_Skipped_Destination(token.word)) {
        State().destination = Destination::Skip;
    } else if (token.word == "uc") {
        State().unicode_skip = std::max(0, token.parameter);
    } else if (destination == Destination::Font_Table) {
        Font_Table_Word(token);
    } else {
        Text_Word(token);
    }
}

void Plain_Reader::Font_Table_Word(const Token &token)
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

void Plain_Reader::Text_Word(const Token &token)
{
    std::string_view word = token.word;
    if (word == "f") {
        State().font = token.parameter;
    } else if (word == "plain") {
        State().font = m_default_font;
    } else if (word == "deff") {
        m_default_font = State().font = token.parameter;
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
    } else if (Ends_Paragraph(word)) {
        Add_Char(u'\n');
    } else if (std::optional<QChar> c = Special_Character(word)) {
        Add_Char(*c);
    }
}

void Plain_Reader::Symbol(char value)
{
    if (value == '*') {
        State().destination = Destination::Skip;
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

void Plain_Reader::Byte(char value, bool literal)
{
    switch (State().destination) {
    case Destination::Text:
        if (literal && value == '\t') {
            Add_Char(u'\t');
        } else if (!literal || static_cast<unsigned char>(value) >= 0x20) {
            if (State().font != m_bytes_font)
                Flush_Bytes();
            m_bytes_font = State().font;
            m_bytes += value;
        }
        return;
    case Destination::Font_Table:
        if (literal && value == ';')
            m_fonts.End_Entry();
        else
            m_fonts.Add_Byte(value);
        return;
    case Destination::Skip:
        return;
    }
}

void Plain_Reader::Add_Char(QChar c)
{
    Flush_Bytes();
    m_result.text += c;
}

// Bytes wait until the font changes or another character comes, so that the two bytes of a
// GBK character decode together.
void Plain_Reader::Flush_Bytes()
{
    if (m_bytes.empty())
        return;
    QString text = m_decoder.Decode(m_bytes, m_fonts.Code_Page_Of(m_bytes_font));
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    m_result.text += text;
    m_bytes.clear();
}

} // namespace

Plain_Text Read_Plain_Text(std::string_view rtf)
{
    if (!Is_Rtf(rtf))
        return {Codec::To_Unicode(rtf), false, true};
    return Plain_Reader().Run(rtf);
}

} // namespace Rtf
