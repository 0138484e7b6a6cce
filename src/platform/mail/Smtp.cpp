#include "platform/mail/Smtp.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Smtp_Message.h"

#include <mutex>
#include <vector>

namespace {

using Smtp_Message::Refused;

struct Login_Details
{
    std::string server;
    int port = 0;
    std::string user;
    std::string password;
    long long timeout_ms = 0;
};

struct Connection
{
    std::shared_ptr<vmime::net::session> net_session;
    std::shared_ptr<vmime::net::transport> transport;
};

std::mutex g_mutex; // the login and the connection; held for a whole login or send
Login_Details g_login;
Connection g_connection;
Smtp_Message::Prepared_Mail g_prepared; // the body of the last mail, kept for the next recipient

// Kept apart from the connection, so that neither waits for a login or a send that is running.
std::mutex g_attachments_mutex;
std::vector<std::string> g_attachments;
std::mutex g_error_mutex;
std::string g_last_error;

void Set_Last_Error(const std::string &text)
{
    std::lock_guard lock(g_error_mutex);
    g_last_error = text;
}

std::vector<std::string> Attachments()
{
    std::lock_guard lock(g_attachments_mutex);
    return g_attachments;
}

std::string Without_Password(std::string text)
{
    return Mail_Vmime::Mask_Password(text, g_login.password);
}

void Disconnect(Connection &connection)
{
    try {
        if (connection.transport && connection.transport->isConnected())
            connection.transport->disconnect();
    } catch (const std::exception &) {
        // Already broken: closed either way.
    }
    connection = {};
}

Connection Connect(const Login_Details &login)
{
    Mail_Vmime::Ensure_Platform();
    Connection connection;
    connection.net_session = vmime::net::session::create();
    const bool implicit_tls = Mail_Vmime::Is_Implicit_Tls_Port(login.port, true);
    const vmime::utility::url url(implicit_tls ? "smtps" : "smtp", login.server, login.port);
    connection.transport = connection.net_session->getTransport(url);
    auto &transport = *connection.transport;
    transport.setProperty("options.need-authentication", !login.user.empty());
    transport.setProperty("auth.username", login.user);
    transport.setProperty("auth.password", login.password);
    Mail_Vmime::Set_Tls_Properties(transport, login.server, implicit_tls, !login.user.empty());
    transport.setCertificateVerifier(Mail_Vmime::Certificate_Verifier());
    transport.setTimeoutHandlerFactory(Mail_Vmime::Timeout_Factory(login.timeout_ms, nullptr));
    try {
        transport.connect();
    } catch (...) {
        Disconnect(connection);
        throw;
    }
    return connection;
}

/** The address of "name<address>" or of a bare address, refused when it could break a header. */
std::string Address_Of(std::string_view text, std::string *display_name = nullptr)
{
    std::string address(text);
    const size_t open = text.rfind('<');
    if (open != std::string_view::npos) {
        const size_t close = text.find('>', open);
        address = std::string(text.substr(open + 1, (close == std::string_view::npos ? text.size() : close) - open - 1));
        if (display_name)
            *display_name = std::string(text.substr(0, open));
    }
    address = Text::Trim(address);
    bool usable = !address.empty() && address.find_first_of("<>\"(),;: ") == std::string::npos;
    for (unsigned char c : address)
        usable = usable && c > 0x20 && c < 0x7f; // no line breaks, controls or 8-bit bytes in a header
    if (!usable)
        throw Refused("the address \"" + Text::Left(address, 100) + "\" cannot be used");
    return address;
}

/** The From field: the display name RFC 2047 encoded, so whatever it holds cannot add a header. */
std::string From_Field(std::string_view from)
{
    std::string display_name;
    const std::string address = Address_Of(from, &display_name);
    const std::string name = Mail_Vmime::Encode_Words(display_name);
    return name.empty() ? address : name + " <" + address + ">";
}

void Send_Once(const std::string &header, const vmime::mailbox &expeditor, const vmime::mailboxList &recipients)
{
    if (!g_connection.transport || !g_connection.transport->isConnected()) {
        if (g_login.server.empty())
            throw Refused("not logged in to an SMTP server");
        g_connection = Connect(g_login);
    }
    Smtp_Message::Joined_Input input(header, g_prepared.Body_Path());
    if (!input.Is_Open())
        throw Refused("the mail could not be read back from the temporary folder");
    g_connection.transport->send(expeditor, recipients, input, header.size() + g_prepared.Body_Size(), nullptr,
                                 expeditor);
}

} // namespace

bool Smtp::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                long long timeout_ms)
{
    std::lock_guard lock(g_mutex);
    Disconnect(g_connection);
    g_login = {std::string(server), port, std::string(user), std::string(password), timeout_ms};
    try {
        g_connection = Connect(g_login);
        return true;
    } catch (const std::exception &error) {
        const bool tls_required = Mail_Vmime::Tls_Required(
            g_login.server, Mail_Vmime::Is_Implicit_Tls_Port(g_login.port, true), !g_login.user.empty());
        Set_Last_Error(Without_Password(tls_required && Mail_Vmime::Is_Missing_Tls(error)
                                            ? Mail_Vmime::No_Tls_Error_Text()
                                            : Mail_Vmime::Error_Text(error)));
        return false;
    }
}

void Smtp::Clear_Attachments()
{
    {
        std::lock_guard lock(g_attachments_mutex);
        g_attachments.clear();
    }
    // The kept body goes with the list, unless a send holds it; the next send drops it then.
    std::unique_lock lock(g_mutex, std::try_to_lock);
    if (lock.owns_lock())
        g_prepared.Release();
}

bool Smtp::Add_Attachment(std::string_view path)
{
    {
        std::lock_guard lock(g_attachments_mutex);
        g_attachments.emplace_back(path);
    }
    return Files::Exists(path) && !Files::Is_Folder(path);
}

std::string Smtp::Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                           std::string_view from, std::string_view sender)
{
    std::lock_guard lock(g_mutex);
    try {
        const std::string to_address = Address_Of(to);
        const vmime::mailbox expeditor(vmime::emailAddress(Address_Of(sender.empty() ? from : sender)));
        vmime::mailboxList recipients;
        recipients.appendMailbox(std::make_shared<vmime::mailbox>(vmime::emailAddress(to_address)));
        const std::string from_field = From_Field(from);
        g_prepared.Prepare(std::string(body), Attachments());
        const std::string header = g_prepared.Header(Mail_Vmime::Encode_Words(subject), from_field, to_address);
        try {
            Send_Once(header, expeditor, recipients);
        } catch (const vmime::exceptions::command_error &) {
            throw; // the server refused the mail: sending again would not help
        } catch (const Refused &) {
            throw;
        } catch (const std::exception &) {
            Disconnect(g_connection); // servers close idle connections: open it again, once
            Send_Once(header, expeditor, recipients);
        }
        Set_Last_Error("");
        return "";
    } catch (const std::exception &error) {
        std::string text = Without_Password(Mail_Vmime::Error_Text(error));
        if (text.empty())
            text = "the mail could not be sent";
        Set_Last_Error(text);
        // A refusal leaves the replies to the rest of the pipelined commands unread: the next mail on
        // this connection would read them as its own. The next send opens a new one.
        if (!dynamic_cast<const Refused *>(&error))
            Disconnect(g_connection);
        return text;
    }
}

std::string Smtp::Last_Error()
{
    std::lock_guard lock(g_error_mutex);
    return g_last_error;
}
