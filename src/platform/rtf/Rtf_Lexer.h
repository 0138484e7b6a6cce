#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Rtf {

// One token of RTF text. Line ends in the text are not tokens; "\" before a line end is \par.
struct Token
{
    enum class Kind { End, Group_Start, Group_End, Word, Symbol, Byte, Text };

    Kind kind = Kind::End;
    std::string_view word;      // Word: the letters of the control word
    bool has_parameter = false; // Word: a number followed the letters
    int parameter = 0;          // Word: the number, clamped to the int range
    char value = 0;             // Symbol: the character after "\"; Byte: the \'hh byte; Text: the byte
};

// Splits RTF text into tokens; every call moves forward, so reading always ends.
class Lexer
{
public:
    explicit Lexer(std::string_view rtf);

    Token Next();
    /** Passes over the binary data of \binN, clipped to the end of the text. */
    void Skip_Bytes(long long count);
    /** Appends the binary data of \binN to bytes, clipped to the end of the text. */
    void Take_Bytes(long long count, std::string &bytes);
    /** A page byte starts here: a literal one or a \'hh escape. */
    bool At_Byte_Run() const;
    /**
     * Appends to bytes the run of page bytes that starts here, literal bytes and \'hh escapes
     * alike, up to the next brace, control word, line end or tab; moves past them.
     */
    void Take_Byte_Run(std::string &bytes);

private:
    Token Control();
    Token Control_Word();
    Token Hex_Byte();
    bool At_End() const { return m_position >= m_rtf.size(); }
    char Peek(std::size_t ahead = 0) const;

    std::string_view m_rtf;
    std::size_t m_position = 0;
};

} // namespace Rtf
