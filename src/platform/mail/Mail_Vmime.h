#pragma once

// Shared pieces of the POP3 and SMTP sessions over vmime; not part of the platform interface.
#include <vmime/vmime.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace Mail_Vmime {

/** Installs vmime's POSIX platform handler once. */
void Ensure_Platform();

/** Verifies server certificates against the system CA store and the certificates trusted by tests. */
std::shared_ptr<vmime::security::cert::certificateVerifier> Certificate_Verifier();

/** Adds the PEM certificates of these bytes to the trusted ones; false when none could be read. */
bool Trust_Certificates(const std::string &pem);

/**
 * Sets a service's TLS properties and sockets: implicit TLS on its TLS ports, else STARTTLS, required
 * whenever a password goes out unless the address actually connected is a loopback address. Returns
 * whether STARTTLS is required, as the connection decided it on the address it reached (no lookup
 * of its own).
 */
std::shared_ptr<const std::atomic<bool>> Set_Tls_Properties(vmime::net::service &service, bool implicit_tls,
                                                            bool sends_password);

/** Whether an error of a connection whose TLS was required came from a server that offers no TLS. */
bool Is_Missing_Tls(const std::exception &error);

/** The login failure shown when a server offers no encrypted connection. */
std::string No_Tls_Error_Text();

/** The failure of an operation of a session that its job cancelled. */
std::string Cancelled_Text();

/** The failure of an operation that needs a login when there was none. */
std::string Not_Logged_In_Text();

/**
 * The text with the password replaced by "******", letters matched without regard to case; a
 * password of fewer than 4 bytes only where it stands as a whole word, so ordinary words stay readable.
 */
std::string Mask_Password(std::string_view text, std::string_view password);

/**
 * The latest moment a login may end: each byte of a greeting or answer that drips restarts the
 * wait for data, so a login as a whole is bounded too (by twice one wait). Ended once the login
 * is through.
 */
struct Login_Deadline
{
    explicit Login_Deadline(long long timeout_ms); // 0 or less: none
    void End() { ends_at = 0; }
    std::atomic<long long> ends_at; // steady clock ticks; 0: none
};

/**
 * The latest moment the running operation of a session may end, waits for first bytes included:
 * the slowest pace accepted over what the operation asked for, plus twice the pace's window for the
 * server's turns. A server that answers late every time, or drips, cannot hold an operation longer.
 */
class Operation_Budget
{
public:
    /** From now on, for an operation that moves about expected_bytes; with no pace set, no limit. */
    void Start(long long expected_bytes);
    void End() { m_ends_at = 0; }
    /** Whether the running operation has run past its budget. */
    bool Passed() const;
    bool Passed_At(long long now_ticks) const;
    /** What the user reads when it has: "服务器响应过慢 ..." (GBK). */
    std::string Text() const;

private:
    std::atomic<long long> m_ends_at {0}; // steady clock ticks; 0: none
    std::atomic<long long> m_seconds {0};
};

/**
 * Time-outs after timeout_ms without any data (0 or less: none), once a deadline or budget given
 * has passed, and at once when cancel is set: a blocked read then ends within a few milliseconds.
 */
std::shared_ptr<vmime::net::timeoutHandlerFactory> Timeout_Factory(long long timeout_ms,
                                                                   std::shared_ptr<std::atomic<bool>> cancel,
                                                                   std::shared_ptr<const Login_Deadline> deadline = {},
                                                                   std::shared_ptr<const Operation_Budget> budget = {});

/** A header text as GBK bytes: words in a Chinese charset and unencoded words keep their raw bytes. */
std::string Decode_Text(const vmime::text &text);

/** A header value of RFC 2047 encoded words ("=?GB18030?B?...?="), folded, whatever the text holds. */
std::string Encode_Words(std::string_view gbk);

/**
 * A header value written exactly as given (an already encoded and folded value); Base is the
 * value type the header field expects (vmime::text for Subject, vmime::mailbox for From).
 */
template <typename Base>
class Raw_Value : public Base
{
public:
    explicit Raw_Value(std::string value)
        : m_value(std::move(value))
    {
    }
    std::shared_ptr<vmime::component> clone() const override { return std::make_shared<Raw_Value>(m_value); }

protected:
    void generateImpl(const vmime::generationContext &, vmime::utility::outputStream &os, size_t cur_line_pos,
                      size_t *new_line_pos) const override
    {
        os.write(m_value.data(), m_value.size());
        if (new_line_pos) {
            const size_t line_end = m_value.rfind('\n');
            *new_line_pos =
                line_end == std::string::npos ? cur_line_pos + m_value.size() : m_value.size() - line_end - 1;
        }
    }

private:
    std::string m_value;
};

/**
 * What an error means, in Chinese, followed by the library's text or the server's answer in
 * brackets ("连接已断开 (EPIPE: Broken pipe)"); texts it does not know come as they are. GBK.
 */
std::string Error_Text(const std::exception &error);

} // namespace Mail_Vmime
