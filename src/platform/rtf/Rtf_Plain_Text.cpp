#include "platform/rtf/Rtf_Plain_Text.h"

#include "platform/core/Codec.h"
#include "platform/rtf/Rtf_Walker.h"

#include <string>

namespace Rtf {

namespace {

// Keeps of the text's format only its font, which decides how the bytes decode.
class Plain_Reader final : public Walker<Plain_Reader>
{
public:
    static constexpr bool Keeps_Pictures = false; // a picture is no text
    Plain_Text Run(std::string_view rtf);

private:
    friend class Walker<Plain_Reader>;
    bool Format_Word(const Token &token);
    void Add_Char(QChar c);
    std::string &Text_Bytes();
    void End_Paragraph();
    void Flush_Bytes();

    int m_bytes_font = 0;
    std::string m_bytes;
    Plain_Text m_result;
};

Plain_Text Plain_Reader::Run(std::string_view rtf)
{
    Walk(rtf);
    Flush_Bytes();
    m_result.complete = !Passed_Over_Deep_Groups();
    m_result.unkept = Unkept_Content();
    return std::move(m_result);
}

bool Plain_Reader::Format_Word(const Token &token)
{
    if (token.word == "f")
        State().chars.font = token.parameter;
    else if (token.word == "plain")
        State().chars.font = Default_Font();
    else
        return false;
    return true;
}

void Plain_Reader::Add_Char(QChar c)
{
    Flush_Bytes();
    m_result.text += c;
}

// Bytes wait until the font changes or another character comes, so that the two bytes of a
// GBK character decode together.
std::string &Plain_Reader::Text_Bytes()
{
    if (State().chars.font != m_bytes_font)
        Flush_Bytes();
    m_bytes_font = State().chars.font;
    return m_bytes;
}

void Plain_Reader::End_Paragraph() { Add_Char(u'\n'); }

void Plain_Reader::Flush_Bytes()
{
    if (m_bytes.empty())
        return;
    QString text = Decode(m_bytes, m_bytes_font);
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
