// The SMTP session of the mail engine module, over vmime.
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail_Engine_Sessions.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Smtp_Message.h"

#include <atomic>
#include <vector>

namespace {

using Smtp_Message::Refused;

// What an operation is expected to move, for its budget (Mail_Vmime::Operation_Budget): a login
// with its TLS handshake, and the commands and answers around a mail's own bytes.
const long long Login_Bytes = 16 * 1024;
const long long Envelope_Bytes = 1024;

struct Login_Details
{
    std::string server;
    int port = 0;
    bool implicit_tls = false;
    std::string user;
    std::string password;
    long long timeout_ms = 0;
};

struct Connection
{
    std::shared_ptr<vmime::net::session> net_session;
    std::shared_ptr<vmime::net::transport> transport;
};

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

Connection Connect(const Login_Details &login, const std::shared_ptr<std::atomic<bool>> &cancel,
                   const std::shared_ptr<Mail_Vmime::Operation_Budget> &budget)
{
    Mail_Vmime::Ensure_Platform();
    if (cancel->load())
        throw Refused(Mail_Vmime::Cancelled_Text());
    Connection connection;
    connection.net_session = vmime::net::session::create();
    const bool implicit_tls = login.implicit_tls;
    const vmime::utility::url url(implicit_tls ? "smtps" : "smtp", login.server, login.port);
    connection.transport = connection.net_session->getTransport(url);
    auto &transport = *connection.transport;
    transport.setProperty("options.need-authentication", !login.user.empty());
    transport.setProperty("auth.username", login.user);
    transport.setProperty("auth.password", login.password);
    Mail_Vmime::Set_Tls_Properties(transport, implicit_tls, !login.user.empty());
    transport.setCertificateVerifier(Mail_Vmime::Certificate_Verifier());
    const auto deadline = std::make_shared<Mail_Vmime::Login_Deadline>(login.timeout_ms);
    transport.setTimeoutHandlerFactory(Mail_Vmime::Timeout_Factory(login.timeout_ms, cancel, deadline, budget));
    try {
        transport.connect();
        deadline->End();
    } catch (...) {
        Disconnect(connection);
        throw;
    }
    return connection;
}

/** Hears when the whole of a mail has gone to the server: from then on the server may have taken it. */
class Data_Sent_Listener final : public vmime::utility::progressListener
{
public:
    void start(const size_t) override { }
    void progress(const size_t current, const size_t total) override
    {
        if (total > 0 && current >= total)
            sent = true;
    }
    void stop(const size_t) override { sent = true; }
    bool sent = false;
};

/** The address of "name<address>" or of a bare address, refused when it could break a header. */
std::string Address_Of(std::string_view text, std::string *display_name = nullptr)
{
    std::string address(text);
    const size_t open = text.rfind('<');
    if (open != std::string_view::npos) {
        const size_t close = text.find('>', open);
        address =
            std::string(text.substr(open + 1, (close == std::string_view::npos ? text.size() : close) - open - 1));
        if (display_name)
            *display_name = std::string(text.substr(0, open));
    }
    address = Text::Trim(address);
    bool usable = !address.empty() && address.find_first_of("<>\"(),;: ") == std::string::npos;
    for (unsigned char c : address)
        usable = usable && c > 0x20 && c < 0x7f; // no line breaks, controls or 8-bit bytes in a header
    if (!usable)
        throw Refused(G("收件人或发件人地址 \"") + Text::Left(address, 100) + G("\" 无法使用"));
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

/** The failure as the user reads it: our own refusals as they are, the library's in Chinese. */
std::string Text_Of(const std::exception &error, const std::atomic<bool> &cancelled,
                    const Mail_Vmime::Operation_Budget &budget)
{
    if (cancelled)
        return Mail_Vmime::Cancelled_Text();
    if (budget.Passed())
        return budget.Text();
    if (const auto *refused = dynamic_cast<const Refused *>(&error))
        return refused->text;
    return Mail_Vmime::Error_Text(error);
}

class Vmime_Smtp_Session final : public Smtp_Engine
{
public:
    ~Vmime_Smtp_Session() override { Disconnect(connection); }

    bool Login(std::string_view server, int port, bool implicit_tls, std::string_view user, std::string_view password,
               long long timeout_ms, std::string *error) noexcept override;
    bool Send_Mail(std::string_view subject, std::string_view body, std::string_view to, std::string_view from,
                   std::string_view sender, const std::vector<std::string> &attachments,
                   std::string *error) noexcept override;
    void Release_Attachments() noexcept override { prepared.Release(); }
    void Cancel() noexcept override { cancel->store(true); }
    bool Last_Send_Uncertain() noexcept override { return last_send_uncertain; }

private:
    Login_Details login;
    bool last_send_uncertain = false; // the last failed send had handed the server the whole mail
    Connection connection;
    Smtp_Message::Prepared_Mail prepared; // the body of the last mail, kept for the next recipient
    const std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<Mail_Vmime::Operation_Budget> budget = std::make_shared<Mail_Vmime::Operation_Budget>();

    std::string Without_Password(std::string text) const { return Mail_Vmime::Mask_Password(text, login.password); }

    void Send_Once(const std::string &header, const vmime::mailbox &expeditor, const vmime::mailboxList &recipients)
    {
        if (!connection.transport || !connection.transport->isConnected()) {
            if (login.server.empty())
                throw Refused(Mail_Vmime::Not_Logged_In_Text());
            connection = Connect(login, cancel, budget);
        }
        Smtp_Message::Joined_Input input(header, prepared.Body_Path());
        if (!input.Is_Open())
            throw Refused(G("无法从临时文件夹读回邮件"));
        Data_Sent_Listener data;
        try {
            connection.transport->send(expeditor, recipients, input, header.size() + prepared.Body_Size(), &data,
                                       expeditor);
        } catch (...) {
            last_send_uncertain = data.sent;
            throw;
        }
    }
};

bool Vmime_Smtp_Session::Login(std::string_view server, int port, bool implicit_tls, std::string_view user,
                               std::string_view password, long long timeout_ms, std::string *error) noexcept
{
    Disconnect(connection);
    login = {std::string(server), port, implicit_tls, std::string(user), std::string(password), timeout_ms};
    budget->Start(Login_Bytes);
    try {
        connection = Connect(login, cancel, budget);
        budget->End();
        return true;
    } catch (const std::exception &failure) {
        Disconnect(connection);
        if (error)
            *error = Without_Password(Text_Of(failure, *cancel, *budget));
        budget->End();
        return false;
    }
}

bool Vmime_Smtp_Session::Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                                   std::string_view from, std::string_view sender,
                                   const std::vector<std::string> &attachments, std::string *error) noexcept
{
    last_send_uncertain = false;
    try {
        if (cancel->load())
            throw Refused(Mail_Vmime::Cancelled_Text());
        const std::string to_address = Address_Of(to);
        const vmime::mailbox expeditor(vmime::emailAddress(Address_Of(sender.empty() ? from : sender)));
        vmime::mailboxList recipients;
        recipients.appendMailbox(std::make_shared<vmime::mailbox>(vmime::emailAddress(to_address)));
        const std::string from_field = From_Field(from);
        prepared.Prepare(std::string(body), attachments);
        const std::string header = prepared.Header(Mail_Vmime::Encode_Words(subject), from_field, to_address);
        budget->Start(Envelope_Bytes + static_cast<long long>(header.size() + prepared.Body_Size()));
        try {
            Send_Once(header, expeditor, recipients);
        } catch (const vmime::exceptions::command_error &) {
            throw; // the server refused the mail: sending again would not help
        } catch (const Refused &) {
            throw;
        } catch (const std::exception &) {
            if (cancel->load() || budget->Passed())
                throw;
            Disconnect(connection); // servers close idle connections: open it again, once
            Send_Once(header, expeditor, recipients);
        }
        budget->End();
        return true;
    } catch (const std::exception &failure) {
        std::string text = Without_Password(Text_Of(failure, *cancel, *budget));
        budget->End();
        if (text.empty())
            text = G("邮件没有发送成功");
        if (error)
            *error = std::move(text);
        // A refusal leaves the replies to the rest of the pipelined commands unread: the next mail on
        // this connection would read them as its own. The next send opens a new one.
        if (!dynamic_cast<const Refused *>(&failure))
            Disconnect(connection);
        return false;
    }
}

} // namespace

std::unique_ptr<Smtp_Engine> Mail_Engine_Sessions::New_Smtp() { return std::make_unique<Vmime_Smtp_Session>(); }
