/*
 * Splits RTF text into tokens, one per call to Next: group braces, control words with an optional
 * signed parameter, control symbols, \'hh bytes and single text characters. Bare CR and LF between
 * tokens are dropped. The lexer holds only a view and a position. Skip_Bytes, Take_Bytes and
 * Take_Byte_Run move that same position, so a reader can take raw bytes or a run of text between
 * tokens. Past the end, Next returns a default-constructed Token.
 */
#include "platform/rtf/Rtf_Lexer.h"

#include <climits>

namespace Rtf {

namespace {

bool Is_Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

int Hex_Value(char c)
{
    if (Is_Digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Word_Token(std::string_view word)
{
    Token token;
    token.kind = Token::Kind::Word;
    token.word = word;
    return token;
}

} // namespace

Lexer::Lexer(std::string_view rtf)
    : m_rtf(rtf)
{
}

char Lexer::Peek(std::size_t ahead) const
{
    // Looking past the end gives '\0', so lookahead never reads outside the text. A NUL byte
    // inside the text looks the same.
    return m_position + ahead < m_rtf.size() ? m_rtf[m_position + ahead] : '\0';
}

Token Lexer::Next()
{
    while (!At_End() && (Peek() == '\r' || Peek() == '\n'))
        ++m_position;
    Token token;
    if (At_End())
        return token;
    char c = m_rtf[m_position++];
    switch (c) {
    case '{':
        token.kind = Token::Kind::Group_Start;
        return token;
    case '}':
        token.kind = Token::Kind::Group_End;
        return token;
    case '\\':
        return Control();
    default:
        token.kind = Token::Kind::Text;
        token.value = c;
        return token;
    }
}

void Lexer::Skip_Bytes(long long count)
{
    // Counts of zero or less do nothing. Larger counts are cut to what is left, compared as
    // unsigned long long, so no count can overflow the position.
    if (count <= 0)
        return;
    std::size_t left = m_rtf.size() - m_position;
    m_position += static_cast<unsigned long long>(count) < left ? std::size_t(count) : left;
}

void Lexer::Take_Bytes(long long count, std::string &bytes)
{
    std::size_t start = m_position;
    Skip_Bytes(count);
    // This appends only the bytes skipped, fewer than asked when the text ends first.
    bytes.append(m_rtf.substr(start, m_position - start));
}

bool Lexer::At_Byte_Run() const
{
    char c = Peek();
    if (c == '\\')
        return Peek(1) == '\'' && Hex_Value(Peek(2)) >= 0 && Hex_Value(Peek(3)) >= 0;
    // This is true exactly when Take_Byte_Run would take at least one byte. "\'4f" is true, "\par"
    // is false, and any byte below 0x20 (CR and LF among them) is false.
    return static_cast<unsigned char>(c) >= 0x20 && c != '{' && c != '}';
}

void Lexer::Take_Byte_Run(std::string &bytes)
{
    const char *text = m_rtf.data();
    const std::size_t size = m_rtf.size();
    std::size_t at = m_position;
    while (at < size) {
        char c = text[at];
        if (c == '\\') {
            // A backslash not starting a full \'hh ends the run and is left for Next to read.
            if (size - at < 4 || text[at + 1] != '\'')
                break;
            int high = Hex_Value(text[at + 2]), low = Hex_Value(text[at + 3]);
            if (high < 0 || low < 0)
                break;
            // For example, \'4f adds the byte 4 * 16 + 15 = 79.
            bytes += char(high * 16 + low);
            at += 4;
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != '{' && c != '}') {
            bytes += c;
            ++at;
        } else {
            break;
        }
    }
    m_position = at;
}

// After a backslash: a control word, \'hh, "\" + line end (a paragraph) or a control symbol.
Token Lexer::Control()
{
    // A backslash at the very end gives a default Token.
    if (At_End())
        return Token();
    char c = Peek();
    if (Is_Letter(c))
        return Control_Word();
    ++m_position;
    if (c == '\'')
        return Hex_Byte();
    // A backslash before a line end reads as the word "par".
    if (c == '\r' || c == '\n')
        return Word_Token("par");
    Token token;
    token.kind = Token::Kind::Symbol;
    token.value = c;
    return token;
}

Token Lexer::Control_Word()
{
    std::size_t start = m_position;
    while (!At_End() && Is_Letter(Peek()))
        ++m_position;
    Token token = Word_Token(m_rtf.substr(start, m_position - start));
    // '-' counts only when a digit follows, so in "\li-x" the '-' stays as text.
    bool negative = Peek() == '-' && Is_Digit(Peek(1));
    if (negative)
        ++m_position;
    if (Is_Digit(Peek())) {
        long long number = 0;
        while (!At_End() && Is_Digit(Peek())) {
            // Digits past INT_MAX are still consumed, but the number stops growing and is clamped
            // below. So "\fs99999999999" gives INT_MAX, and with a minus sign it gives -INT_MAX.
            if (number <= INT_MAX)
                number = number * 10 + (m_rtf[m_position] - '0');
            ++m_position;
        }
        number = number > INT_MAX ? INT_MAX : number;
        token.has_parameter = true;
        token.parameter = int(negative ? -number : number);
    }
    // One space after the word is its delimiter and is consumed with it.
    if (Peek() == ' ')
        ++m_position;
    return token;
}

Token Lexer::Hex_Byte()
{
    int high = Hex_Value(Peek());
    int low = Hex_Value(Peek(1));
    Token token;
    // \' without two hex digits gives the symbol '\'' and leaves what follows to be read as text.
    if (high < 0 || low < 0) {
        token.kind = Token::Kind::Symbol;
        token.value = '\'';
        return token;
    }
    m_position += 2;
    token.kind = Token::Kind::Byte;
    token.value = char(high * 16 + low);
    return token;
}

} // namespace Rtf
