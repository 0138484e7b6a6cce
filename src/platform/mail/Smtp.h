#pragma once

#include <memory>
#include <string>
#include <string_view>

// Sending mail. Texts are GBK; a function that fails puts the reason (never holding the password)
// into error when it is given.
// Port 465 speaks TLS from the start; other ports switch to TLS when the server offers STARTTLS.
// Server certificates are verified against the system CA store.

namespace Smtp {

/**
 * One SMTP connection with its login and its attachment list, owned by the job that sends. The
 * operations run on one thread at a time (the job's); Cancel may be called from any thread.
 */
class Session final
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /**
     * Connects and authenticates (AUTH when user is not empty). timeout_ms: how long a command may
     * wait for the server before it fails (0: no limit). The connection stays open for later sends.
     */
    bool Login(std::string_view server, int port, std::string_view user, std::string_view password,
               long long timeout_ms, std::string *error = nullptr);

    void Clear_Attachments();

    /**
     * Appends a local file (GBK path) to the attachment list. False when it is no readable file; it
     * is listed all the same, and the next send fails with an error text naming it.
     */
    bool Add_Attachment(std::string_view path);

    /**
     * Sends one mail over the last Login with every listed file attached; true when the server
     * took it, else error says why (the server's own answer when it refused).
     * from: an address, or a display name followed by the address in angle brackets ("name<a@b>");
     * sender: the envelope sender. Subject and display name go out RFC 2047 encoded, so whatever
     * they hold (blanks, quotes, "<", line breaks) comes back unchanged and cannot add a header.
     * A connection the server has closed meanwhile is opened again once.
     */
    bool Send_Mail(std::string_view subject, std::string_view body, std::string_view to, std::string_view from,
                   std::string_view sender, std::string *error = nullptr);

    /**
     * After a Send_Mail that failed: true when the whole mail had already gone to the server when
     * it was cut (cancelled, timed out or the line lost before the server's answer), so the server
     * may have taken it all the same.
     */
    bool Last_Send_Uncertain();

    /**
     * Any thread: ends a running Login or Send_Mail within a few milliseconds (it fails) and makes
     * every later one fail at once. The connection is closed by the thread that runs the session.
     */
    void Cancel();

private:
    struct State;
    const std::unique_ptr<State> m;
};

} // namespace Smtp
