/*
 * Adapts vmime to the mail sessions: TLS settings and certificate trust, time-outs, header text
 * encoding and user-facing error texts. Certificates trusted at run time build up in a
 * process-wide list under Trust_Mutex. Certificate_Verifier combines a snapshot of that list with
 * the system bundle, which is read once. Timeout_Factory builds handlers that combine a cancel
 * flag, a login deadline, an operation budget and an idle time-out; the sockets from Mail_Socket
 * poll these handlers. Decode_Text and Encode_Words move header text between vmime words and GBK
 * bytes, and Error_Text turns library exceptions into a message that keeps the server's own
 * detail.
 */
#include "platform/mail/Mail_Vmime.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail_Socket.h"
#include "platform/mail/Pop3_Reader.h"

#include <vmime/net/smtp/SMTPExceptions.hpp>
#include <vmime/platforms/posix/posixHandler.hpp>

#include <cctype>
#include <chrono>
#include <mutex>
#include <set>

namespace Mail_Vmime {
namespace {

// If this file is missing or unreadable, there are no system roots; only certificates trusted at
// run time are used.
const char System_Ca_Bundle[] = "/etc/ssl/certs/ca-certificates.crt";

using Certificates = std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>>;

// Function-local statics are built on first use, so they are ready whenever Trust_Certificates
// runs.
std::mutex &Trust_Mutex()
{
    static std::mutex mutex;
    return mutex;
}

Certificates &Trusted_Certificates()
{
    static Certificates certificates;
    return certificates;
}

Certificates Read_Pem_Certificates(const std::string &bytes)
{
    static const std::string begin = "-----BEGIN CERTIFICATE-----";
    static const std::string end = "-----END CERTIFICATE-----";
    Certificates result;
    // Each BEGIN marker is paired with the first END marker after it, and the block includes the
    // END line. Bytes between blocks are ignored, and an unmatched BEGIN ends the scan.
    for (size_t at = bytes.find(begin); at != std::string::npos; at = bytes.find(begin, at + 1)) {
        const size_t stop = bytes.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = bytes.substr(at, stop + end.size() - at);
        try {
            if (auto certificate = vmime::security::cert::X509Certificate::import(
                    reinterpret_cast<const vmime::byte_t *>(block.data()), block.size()))
                result.push_back(certificate);
        } catch (const std::exception &) {
            // An unreadable entry of a bundle is skipped; the others still count.
        }
    }
    return result;
}

const Certificates &System_Certificates()
{
    // Read once per process; C++ makes this static's initialisation thread-safe.
    static const Certificates certificates = [] {
        std::string bytes;
        if (FILE *file = std::fopen(System_Ca_Bundle, "rb")) {
            char buffer[65536];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                bytes.append(buffer, n);
            std::fclose(file);
        }
        return Read_Pem_Certificates(bytes);
    }();
    return certificates;
}

class Timeout_Handler : public vmime::net::timeoutHandler
{
public:
    Timeout_Handler(long long timeout_ms, std::shared_ptr<std::atomic<bool>> cancel,
                    std::shared_ptr<const std::atomic<long long>> deadline,
                    std::shared_ptr<const Operation_Budget> budget)
        : m_timeout_ms(timeout_ms)
        , m_cancel(std::move(cancel))
        , m_deadline(std::move(deadline))
        , m_budget(std::move(budget))
        , m_last(Clock::now())
    {
    }
    bool isTimeOut() override
    {
        // Checked in order: a cancel, the login deadline, the operation budget, then idle time.
        // Any one of them ends the operation.
        if (m_cancel && m_cancel->load())
            return true;
        const long long now = Clock::now().time_since_epoch().count();
        const long long deadline = m_deadline ? m_deadline->load() : 0;
        // Deadlines are raw steady_clock tick counts; 0 means there is no deadline.
        if ((deadline != 0 && now > deadline) || (m_budget && m_budget->Passed_At(now)))
            return true;
        // The idle time-out counts from the last resetTimeOut. With timeout_ms 30000, 30 s without
        // a byte moved ends the operation; 0 or less turns this check off.
        return m_timeout_ms > 0 &&
               std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_last).count() > m_timeout_ms;
    }
    void resetTimeOut() override { m_last = Clock::now(); }
    // Never extends the wait, so the socket throws operation_timed_out.
    bool handleTimeOut() override { return false; }

private:
    using Clock = std::chrono::steady_clock;
    long long m_timeout_ms;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<const std::atomic<long long>> m_deadline;
    std::shared_ptr<const Operation_Budget> m_budget;
    Clock::time_point m_last;
};

class Timeout_Handler_Factory : public vmime::net::timeoutHandlerFactory
{
public:
    Timeout_Handler_Factory(long long timeout_ms, std::shared_ptr<std::atomic<bool>> cancel,
                            std::shared_ptr<const std::atomic<long long>> deadline,
                            std::shared_ptr<const Operation_Budget> budget)
        : m_timeout_ms(timeout_ms)
        , m_cancel(std::move(cancel))
        , m_deadline(std::move(deadline))
        , m_budget(std::move(budget))
    {
    }
    std::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        // Every handler gets its own idle clock but shares the cancel flag, the deadline and the
        // budget.
        return std::make_shared<Timeout_Handler>(m_timeout_ms, m_cancel, m_deadline, m_budget);
    }

private:
    long long m_timeout_ms;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<const std::atomic<long long>> m_deadline;
    std::shared_ptr<const Operation_Budget> m_budget;
};

bool Keeps_Raw_Bytes(const std::string &charset)
{
    // Words labelled gb2312 often hold GBK-only characters, which a strict conversion loses; an
    // unencoded word (us-ascii) with 8-bit bytes is raw GBK as this program's mails are written.
    static const std::set<std::string> raw = {"gbk",   "gb2312",   "cp936", "euc-cn",        "gb18030",
                                              "x-gbk", "us-ascii", "ascii", "ansi_x3.4-1968"};
    return raw.count(charset) > 0;
}

bool Is_Valid_Utf8(const std::string &bytes)
{
    // Invalid UTF-8 does not survive the round trip unchanged through QString, so the comparison
    // fails.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8() ==
           QByteArray(bytes.data(), qsizetype(bytes.size()));
}

/** Byte length of the GBK (GB18030) character starting at text[at]. */
size_t Character_Length(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // A lead byte below 0x81, or the last byte, is 1 byte. A second byte 0x30–0x39 with all four
    // bytes present is a 4-byte GB18030 character. Anything else is 2 bytes.
    if (lead < 0x81 || at + 1 >= text.size())
        return 1;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second >= 0x30 && second <= 0x39 && at + 3 < text.size())
        return 4;
    return 2;
}

} // namespace

std::shared_ptr<const std::atomic<bool>> Set_Tls_Properties(vmime::net::service &service, bool implicit_tls,
                                                            bool sends_password)
{
    // vmime's "connection.tls" asks for STARTTLS; it is off when the port already speaks TLS from
    // the first byte.
    service.setProperty("connection.tls", !implicit_tls);
    // Required until the connected peer turns out to be this machine: decided on the address the
    // socket reached, before the greeting is read, never on a lookup of its own.
    const bool clear_password_possible = !implicit_tls && sends_password;
    service.setProperty("connection.tls.required", clear_password_possible);
    // Returned so the caller can read the final requirement once the socket has reported its peer.
    auto required = std::make_shared<std::atomic<bool>>(clear_password_possible);
    vmime::net::service *const target = &service; // the factory and its sockets live inside the service
    service.setSocketFactory(Mail_Socket::Factory([target, clear_password_possible, required](bool loopback) {
        // Only when a password could go out in clear: a loopback peer lifts the requirement, and
        // any other peer keeps it.
        if (clear_password_possible) {
            target->setProperty("connection.tls.required", !loopback);
            *required = !loopback;
        }
    }));
    return required;
}

bool Is_Missing_Tls(const std::exception &error)
{
    const std::string text = Text::To_Lower_Ascii(error.what());
    if (const auto *command = dynamic_cast<const vmime::exceptions::command_error *>(&error))
        if (command->command() == "STLS" || command->command() == "STARTTLS")
            return true;
    // Matching is broad: any error whose lowered text contains "tls" or "secur" counts.
    return text.find("tls") != std::string::npos || text.find("secur") != std::string::npos;
}

std::string No_Tls_Error_Text()
{
    return Codec::From_Utf8("服务器不提供加密连接(TLS),为保护密码,程序不以明文发送密码,没有登录。");
}

std::string Cancelled_Text() { return Codec::From_Utf8("操作已取消。"); }

std::string Not_Logged_In_Text() { return Codec::From_Utf8("尚未登录邮件服务器。"); }

std::string Mask_Password(std::string_view text, std::string_view password)
{
    // An empty password would match everywhere, so the text is returned unchanged.
    if (password.empty())
        return std::string(text);
    constexpr size_t Shortest_Masked_Anywhere = 4;
    const std::string folded_text = Text::To_Lower_Ascii(text), folded_password = Text::To_Lower_Ascii(password);
    auto word_byte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string result;
    size_t copied = 0;
    // Searches ASCII-lowered copies, so "Secret" in the text still matches the password "secret".
    for (size_t at = folded_text.find(folded_password); at != std::string::npos;
         at = folded_text.find(folded_password, at + 1)) {
        // An occurrence that overlaps one already masked is skipped.
        if (at < copied)
            continue;
        const size_t end = at + password.size();
        const bool whole_word = (at == 0 || !word_byte(text[at - 1])) && (end == text.size() || !word_byte(text[end]));
        // A password shorter than 4 bytes is masked only as a whole word. With password "abc",
        // "user abc denied" becomes "user ****** denied", while "xabcx" is left alone.
        if (password.size() < Shortest_Masked_Anywhere && !whole_word)
            continue;
        result.append(text.substr(copied, at - copied));
        result += "******";
        copied = end;
    }
    result.append(text.substr(copied));
    return result;
}

void Ensure_Platform()
{
    static std::once_flag once;
    std::call_once(once, [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

std::shared_ptr<vmime::security::cert::certificateVerifier> Certificate_Verifier()
{
    auto verifier = std::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    // Each call makes a new verifier from a copy of the trusted list, so certificates trusted
    // later apply only to verifiers made afterwards.
    Certificates roots = System_Certificates();
    Certificates trusted;
    {
        std::lock_guard lock(Trust_Mutex());
        trusted = Trusted_Certificates();
    }
    roots.insert(roots.end(), trusted.begin(), trusted.end());
    verifier->setX509RootCAs(roots);
    // Run-time certificates count both as roots and as directly trusted certificates, so a
    // self-signed server certificate loaded from a file is accepted.
    verifier->setX509TrustedCerts(trusted);
    return verifier;
}

bool Trust_Certificates(const std::string &pem)
{
    // Sets up vmime's platform handler before any certificate is read.
    Ensure_Platform();
    const Certificates read = Read_Pem_Certificates(pem);
    std::lock_guard lock(Trust_Mutex());
    // Appended as is; trusting the same file twice keeps both copies.
    Trusted_Certificates().insert(Trusted_Certificates().end(), read.begin(), read.end());
    // False when no block in the bytes could be imported.
    return !read.empty();
}

std::shared_ptr<vmime::net::timeoutHandlerFactory> Timeout_Factory(long long timeout_ms,
                                                                   std::shared_ptr<std::atomic<bool>> cancel,
                                                                   std::shared_ptr<const Login_Deadline> deadline,
                                                                   std::shared_ptr<const Operation_Budget> budget)
{
    return std::make_shared<Timeout_Handler_Factory>(
        timeout_ms, std::move(cancel),
        deadline ? std::shared_ptr<const std::atomic<long long>>(deadline, &deadline->ends_at) : nullptr,
        std::move(budget));
}

void Operation_Budget::Start(long long expected_bytes)
{
    const Pop3_Reader::Pace pace = Pop3_Reader::Slowest_Answer();
    if (pace.window_ms <= 0 || pace.bytes_per_second <= 0) {
        End();
        return;
    }
    // With the default pace (1024 B/s, 60000 ms) and 1,048,576 expected bytes: 120000 +
    // 1048576·1000/1024 = 1,144,000 ms.
    const long long ms = 2 * pace.window_ms + std::max(0LL, expected_bytes) * 1000 / pace.bytes_per_second;
    // Rounds up for the text: 1,144,000 ms shows as 1144 seconds, and 1 ms shows as 1.
    m_seconds = (ms + 999) / 1000;
    m_ends_at = (std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)).time_since_epoch().count();
}

bool Operation_Budget::Passed_At(long long now_ticks) const
{
    const long long ends_at = m_ends_at.load();
    // An ends_at of 0 means no budget is running.
    return ends_at != 0 && now_ticks > ends_at;
}

bool Operation_Budget::Passed() const { return Passed_At(std::chrono::steady_clock::now().time_since_epoch().count()); }

std::string Operation_Budget::Text() const
{
    return Codec::From_Utf8("服务器响应过慢(" + std::to_string(m_seconds.load()) + " 秒内没有完成),操作已中止");
}

// A timeout_ms of 0 or less gives ends_at 0, which isTimeOut reads as no deadline; 30000 ms gives
// 60 s.
Login_Deadline::Login_Deadline(long long timeout_ms)
    // Twice one wait: a server silent for almost a whole wait before it greets still gets its login.
    : ends_at(timeout_ms > 0 ? (std::chrono::steady_clock::now() + 2 * std::chrono::milliseconds(timeout_ms))
                                   .time_since_epoch()
                                   .count()
                             : 0)
{
}

std::string Decode_Text(const vmime::text &text)
{
    std::string result;
    for (size_t i = 0; i < text.getWordCount(); ++i) {
        const auto word = text.getWordAt(i);
        const std::string charset = Text::To_Lower_Ascii(word->getCharset().getName());
        const std::string &bytes = word->getBuffer();
        // GBK-family and ASCII words keep their bytes. Valid UTF-8 is converted with
        // Codec::From_Utf8, and invalid UTF-8 keeps its raw bytes. Any other charset goes through
        // vmime's conversion to UTF-8 first.
        if (Keeps_Raw_Bytes(charset))
            result += bytes;
        else if (charset == "utf-8" || charset == "utf8")
            result += Is_Valid_Utf8(bytes) ? Codec::From_Utf8(bytes) : bytes;
        else {
            try {
                result += Codec::From_Utf8(word->getConvertedText(vmime::charset(vmime::charsets::UTF_8)));
            } catch (const std::exception &) {
                result += bytes; // an unknown charset: the bytes as they came
            }
        }
    }
    return result;
}

std::string Encode_Words(std::string_view gbk)
{
    const size_t chunk_bytes = 36; // 48 base64 characters: every line stays under 78
    std::string result;
    size_t at = 0;
    while (at < gbk.size()) {
        size_t end = at;
        while (end < gbk.size()) {
            const size_t length = Character_Length(gbk, end);
            // Takes whole characters until the next would exceed 36 bytes. A chunk always holds at
            // least one character, so a 4-byte character at the end of a 35-byte run starts the
            // next word.
            if (end + length - at > chunk_bytes && end > at)
                break;
            end += length;
        }
        const QByteArray chunk(gbk.data() + at, qsizetype(end - at));
        // Words after the first go on folded continuation lines: CRLF followed by a space.
        if (!result.empty())
            result += "\r\n ";
        // Each word is "=?GB18030?B?" + up to 48 base64 characters + "?=", at most 62 characters.
        result += "=?GB18030?B?" + chunk.toBase64().toStdString() + "?=";
        at = end;
    }
    return result;
}

namespace {

/** The library's own text of an error: the server's answer when there is one. */
std::string Library_Detail(const std::exception &error)
{
    std::string text = error.what();
    if (const auto *smtp = dynamic_cast<const vmime::net::smtp::SMTPCommandError *>(&error)) {
        // SMTP errors show their status code and the server's reply, such as "550 mailbox
        // unavailable".
        text = std::to_string(smtp->statusCode()) + " " + smtp->response();
    } else if (const auto *command = dynamic_cast<const vmime::exceptions::command_error *>(&error)) {
        if (!command->response().empty())
            text = command->response();
    } else if (const auto *auth = dynamic_cast<const vmime::exceptions::authentication_error *>(&error)) {
        if (!auth->response().empty())
            text = auth->response();
    }
    // Trailing CR and LF from a server line are removed, so they do not end up inside the
    // parentheses.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

/** What the error means for the user (UTF-8), or "" when the detail says it best. */
std::string Meaning(const std::exception &error, const std::string &detail)
{
    namespace x = vmime::exceptions;
    // Exception types are checked before the text table, so an authentication failure whose detail
    // starts with "-ERR" still gets the login message.
    if (dynamic_cast<const x::operation_timed_out *>(&error))
        return "服务器在规定时间内没有响应";
    if (dynamic_cast<const x::authentication_error *>(&error))
        return "登录失败, 用户名或密码不正确";
    if (dynamic_cast<const vmime::security::cert::certificateException *>(&error))
        return "服务器的证书无法验证";
    if (dynamic_cast<const x::tls_exception *>(&error))
        return "加密连接(TLS)失败";
    if (dynamic_cast<const x::connection_greeting_error *>(&error))
        return "服务器没有正常应答";
    if (dynamic_cast<const x::command_error *>(&error))
        return "服务器拒绝了请求";
    static const std::pair<const char *, const char *> known[] = {
        {"ECONNREFUSED", "服务器拒绝连接"},
        {"ECONNRESET", "连接被服务器断开"},
        {"EPIPE", "连接已断开"},
        {"ENOTCONN", "连接已断开"},
        {"ETIMEDOUT", "连接超时"},
        {"EHOSTUNREACH", "无法到达服务器"},
        {"ENETUNREACH", "无法到达服务器"},
        {"EAI", "找不到服务器"},
        {"not logged in", "尚未登录邮件服务器"},
        {"POP3 is not available", "无法使用 POP3"},
        {"unreadable", "服务器的回答无法读取"},
        {"the POP3 server sent an overlong answer line", "服务器的回答过长"},
        {"the POP3 session was closed", "操作已取消"},
        {"-ERR", "服务器拒绝了请求"},
        {"TOP ", "服务器拒绝了请求"},
    };
    // rfind(prefix, 0) only matches at position 0, so every entry matches only the start of the
    // detail.
    for (const auto &[prefix, meaning] : known)
        if (detail.rfind(prefix, 0) == 0)
            return meaning;
    return {};
}

} // namespace

std::string Error_Text(const std::exception &error)
{
    if (const auto *command = dynamic_cast<const vmime::exceptions::command_error *>(&error))
        if (command->command() == "STLS" || command->command() == "STARTTLS")
            return No_Tls_Error_Text(); // only a required encryption lets this failure through
    const std::string detail = Library_Detail(error);
    // Server text that is valid UTF-8 is converted for display; anything else is shown as the raw
    // bytes.
    const std::string shown = Is_Valid_Utf8(detail) ? Codec::From_Utf8(detail) : detail;
    const std::string meaning = Meaning(error, detail);
    if (meaning.empty())
        return shown;
    // A refused connection with detail "ECONNREFUSED: Connection refused" gives its meaning
    // followed by " (ECONNREFUSED: Connection refused)".
    return Codec::From_Utf8(meaning) + (shown.empty() ? "" : " (" + shown + ")");
}

} // namespace Mail_Vmime
