#include "platform/mail/Smtp.h"

#include "platform/core/Files.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <fstream>
#include <mutex>
#include <vector>

namespace {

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

struct Refused : std::exception
{
    explicit Refused(std::string why) : text(std::move(why)) {}
    const char *what() const noexcept override { return text.c_str(); }
    std::string text;
};

std::mutex g_mutex; // the login and the connection; held for a whole login or send
Login_Details g_login;
Connection g_connection;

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

template <typename Value> void Replace_Field(vmime::header &header, const std::string &name, std::string value)
{
    header.getField(name)->setValue(std::make_shared<Mail_Vmime::Raw_Value<Value>>(std::move(value)));
}

std::shared_ptr<vmime::message> Build(std::string_view subject, std::string_view body, const std::string &to,
                                      std::string_view from, const std::vector<std::string> &attachments)
{
    std::string display_name;
    const std::string from_address = Address_Of(from, &display_name);
    vmime::messageBuilder builder;
    builder.setExpeditor(vmime::mailbox(vmime::emailAddress(from_address)));
    builder.getRecipients().appendAddress(std::make_shared<vmime::mailbox>(vmime::emailAddress(to)));
    builder.getTextPart()->setCharset(vmime::charset("gb18030"));
    builder.getTextPart()->setText(std::make_shared<vmime::stringContentHandler>(std::string(body)));
    for (const std::string &path : attachments) {
        if (!Files::Exists(path) || Files::Is_Folder(path))
            throw Refused("the attachment \"" + path + "\" cannot be read");
        auto attachment = std::make_shared<vmime::fileAttachment>(Files::Native_Path(path).string(),
                                                                  vmime::mediaType("application/octet-stream"));
        const size_t cut = path.find_last_of("/\\");
        const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        attachment->getFileInfo().setFilename(vmime::word(name, vmime::charset("gb18030")));
        builder.appendAttachment(attachment);
    }
    auto message = builder.construct();
    auto header = message->getHeader();
    Replace_Field<vmime::text>(*header, vmime::fields::SUBJECT, Mail_Vmime::Encode_Words(subject));
    const std::string name = Mail_Vmime::Encode_Words(display_name);
    Replace_Field<vmime::mailbox>(*header, vmime::fields::FROM, name.empty() ? from_address : name + " <" + from_address + ">");
    return message;
}

/** The whole mail written to a temporary file, so that a large attachment is never held in memory. */
void Write_Message(vmime::message &message, const QString &path)
{
    std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
    vmime::utility::outputStreamAdapter output(file);
    message.generate(output);
    output.flush();
    file.close();
    if (!file)
        throw Refused("the mail could not be written to the temporary folder");
}

void Send_Once(const QString &path, const vmime::mailbox &expeditor, const vmime::mailboxList &recipients,
               const vmime::mailbox &sender)
{
    if (!g_connection.transport || !g_connection.transport->isConnected()) {
        if (g_login.server.empty())
            throw Refused("not logged in to an SMTP server");
        g_connection = Connect(g_login);
    }
    std::ifstream file(path.toStdString(), std::ios::binary);
    const auto size = static_cast<size_t>(QFileInfo(path).size());
    vmime::utility::inputStreamAdapter input(file);
    g_connection.transport->send(expeditor, recipients, input, size, nullptr, sender);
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
    std::lock_guard lock(g_attachments_mutex);
    g_attachments.clear();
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
    QTemporaryFile file(QString::fromStdString(Files::Native_Path(Program::Temp_Directory()).string()) +
                        "/zanto-mail-XXXXXX.eml");
    try {
        const std::string to_address = Address_Of(to);
        const vmime::mailbox expeditor(vmime::emailAddress(Address_Of(sender.empty() ? from : sender)));
        vmime::mailboxList recipients;
        recipients.appendMailbox(std::make_shared<vmime::mailbox>(vmime::emailAddress(to_address)));
        auto message = Build(subject, body, to_address, from, Attachments());
        if (!file.open())
            throw Refused("no temporary file for the mail could be made");
        Write_Message(*message, file.fileName());
        try {
            Send_Once(file.fileName(), expeditor, recipients, expeditor);
        } catch (const vmime::exceptions::command_error &) {
            throw; // the server refused the mail: sending again would not help
        } catch (const Refused &) {
            throw;
        } catch (const std::exception &) {
            Disconnect(g_connection); // servers close idle connections: open it again, once
            Send_Once(file.fileName(), expeditor, recipients, expeditor);
        }
        Set_Last_Error("");
        return "";
    } catch (const std::exception &error) {
        std::string text = Without_Password(Mail_Vmime::Error_Text(error));
        if (text.empty())
            text = "the mail could not be sent";
        Set_Last_Error(text);
        if (!dynamic_cast<const vmime::exceptions::command_error *>(&error) && !dynamic_cast<const Refused *>(&error))
            Disconnect(g_connection);
        return text;
    }
}

std::string Smtp::Last_Error()
{
    std::lock_guard lock(g_error_mutex);
    return g_last_error;
}
