/*
 * Builds the batch send's texts and splits its recipient list, with no state and no window.
 */
#include "mail/Mail_Batch.h"

#include "platform/core/Codec.h"

namespace Mail_Batch {

// Starts with one empty piece, adds a piece at each ";" and never trims. For example, "a;;b;"
// gives "a", "", "b", "", and "" gives one empty piece.
std::vector<std::string> Split_Recipients(std::string_view text)
{
    std::vector<std::string> pieces(1);
    for (const char c : text) {
        if (c == ';')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::string Progress_Text(int n, int i, int k)
{
    return G("[邮件发送信息]  总发送邮件:") + std::to_string(n) + G("封   已发送邮件:") + std::to_string(i) +
           G("封   成功发送:") + std::to_string(k) + G("封");
}

std::string Report_Text(int n, int k)
{
    const std::string crlf = "\r\n";
    return crlf + crlf + G("  您是否要关闭邮件快递精灵?") + crlf + crlf + crlf + crlf + G("邮件发送信息") + crlf +
           std::string(37, '-') + crlf + G("    总发送邮件:") + std::to_string(n) + G("封") + crlf +
           G("    发送成功的邮件:") + std::to_string(k) + G("封") + crlf + crlf;
}

// Puts CR before each LF that lacks one. For example, "a\nb\r\nc" becomes "a\r\nb\r\nc". A lone CR
// is kept as it is.
std::string With_Crlf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace Mail_Batch
