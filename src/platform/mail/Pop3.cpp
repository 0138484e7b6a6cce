#include "platform/mail/Pop3.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/mail/Mail.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Pop3_Reader.h"

#include <vmime/net/pop3/POP3Command.hpp>
#include <vmime/net/pop3/POP3Response.hpp>
#include <vmime/net/pop3/POP3Store.hpp>

#include <algorithm>
#include <sstream>

using vmime::net::pop3::POP3Command;
using vmime::net::pop3::POP3Response;

namespace {

struct Transfer_Cancelled : std::exception
{
    const char *what() const noexcept override { return "the transfer was cancelled"; }
};

/** A server's "-ERR" answer: the connection itself is still sound. */
struct Server_Refused : std::exception
{
    explicit Server_Refused(std::string answer)
        : text(std::move(answer))
    {
    }
    const char *what() const noexcept override { return text.c_str(); }
    std::string text;
};

// What a server may make this program hold: more is refused or cut, never allocated.
constexpr long long Largest_Mail_Count = 1'000'000;
const size_t Max_Mail_Bytes = 512 * 1024 * 1024;
const size_t Max_Unique_Id_Line = 80; // "n " and an id of at most 70 characters (RFC 1939)
// Header requests under way at once when the server takes pipelined requests, and how many
// answers are read before the window is topped up again (one write for many requests). 2048
// requests ("TOP n 0", at most 17 bytes) fit the sockets' buffers, so a write never waits for
// answers that nobody reads, and on a slow line the answers of a typical mailbox all travel in
// one round trip.
const int Pipeline_Depth = 2048;
const int Pipeline_Refill = 16;

/** The leading numbers of an answer such as "3 581" or "2 1024". */
std::vector<long long> Numbers(const std::string &text)
{
    std::vector<long long> numbers;
    std::istringstream words(text);
    for (long long value; words >> value;)
        numbers.push_back(value);
    return numbers;
}

/** "n id" of a UIDL answer: the id when it is one RFC 1939 allows (1 to 70 printable characters). */
std::optional<std::string> Unique_Id_Of(std::string_view line, long long &n)
{
    std::istringstream words {std::string(line)};
    std::string id;
    if (!(words >> n >> id) || id.size() > 70)
        return std::nullopt;
    for (const char c : id)
        if (c < 0x21 || c > 0x7E)
            return std::nullopt;
    return id;
}

} // namespace

struct Pop3::Session::State
{
    std::shared_ptr<vmime::net::session> net_session;
    std::shared_ptr<vmime::net::pop3::POP3Store> store;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::string password;
    long long mail_count = -1;      // as the last STAT gave it
    std::optional<bool> pipelining; // the server takes pipelined requests (asked once)
    std::string last_error;
    Progress_Callback progress;

    void Set_Error(const std::string &text) { last_error = Mail_Vmime::Mask_Password(text, password); }

    bool Connected() const { return store && store->isConnected(); }

    std::shared_ptr<vmime::net::pop3::POP3Connection> Connection()
    {
        if (cancel->load())
            throw Transfer_Cancelled();
        if (!Connected())
            throw std::runtime_error("not logged in to a POP3 server");
        return store->getConnection();
    }

    Pop3_Reader Reader()
    {
        auto connection = Connection();
        return Pop3_Reader(connection->getSocket(), connection->getTimeoutHandler());
    }

    std::shared_ptr<POP3Response> Command(const std::shared_ptr<POP3Command> &command)
    {
        auto connection = Connection();
        command->send(connection);
        auto response = POP3Response::readResponse(connection);
        if (!response->isSuccess())
            throw Server_Refused(response->getFirstLine());
        return response;
    }

    /** Drops the connection without QUIT: the server rolls this session's deletions back. */
    void Drop()
    {
        try {
            if (store && store->getConnection() && store->getConnection()->getSocket())
                store->getConnection()->getSocket()->disconnect();
        } catch (const std::exception &) {
            // It is closed either way.
        }
        store.reset();
        net_session.reset();
    }

    /** Runs one operation; a refusal leaves the session as it is, any other failure ends it. */
    template <typename Operation>
    bool Run(Operation &&operation)
    {
        try {
            operation();
            return true;
        } catch (const Server_Refused &refused) {
            Set_Error(Mail_Vmime::Error_Text(refused));
        } catch (const std::exception &error) {
            Set_Error(cancel->load() ? Mail_Vmime::Cancelled_Text() : Mail_Vmime::Error_Text(error));
            Drop();
        }
        return false;
    }

    /** True when the server takes several requests before the first answer (CAPA, RFC 2449). */
    bool Takes_Pipelining()
    {
        if (!pipelining) {
            Pop3_Reader reader = Reader();
            reader.Send("CAPA\r\n");
            std::string status, capabilities;
            if (reader.Read_Status(status))
                reader.Read_Data(capabilities, Max_Header_Bytes, Pop3_Reader::Excess::Drop);
            pipelining = false;
            std::istringstream lines(capabilities);
            for (std::string line; std::getline(lines, line);)
                if (Text::To_Upper_Ascii(Text::Trim(line)) == "PIPELINING")
                    pipelining = true;
        }
        return *pipelining;
    }

    /** The header data of one TOP answer; nothing when the server refused that mail. */
    std::optional<Mail> Read_Header(Pop3_Reader &reader)
    {
        std::string status;
        if (!reader.Read_Status(status))
            return std::nullopt;
        std::string bytes;
        try {
            reader.Read_Data(bytes, Max_Header_Bytes, Pop3_Reader::Excess::Fail);
        } catch (const Pop3_Reader::Too_Large &) {
            throw std::runtime_error(G("邮件头超过了允许的大小(1MB),读取已中止"));
        }
        return Parse_Header(bytes);
    }
};

Pop3::Session::Session()
    : m(std::make_unique<State>())
{
}

Pop3::Session::~Session() { Close(); }

bool Pop3::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms, int)
{
    Mail_Vmime::Ensure_Platform();
    Close();
    if (m->cancel->load()) {
        m->Set_Error("the POP3 session was closed");
        return false;
    }
    m->password = std::string(password);
    m->mail_count = -1;
    m->pipelining.reset();
    const bool implicit_tls = Mail_Vmime::Is_Implicit_Tls_Port(port, false);
    try {
        m->net_session = vmime::net::session::create();
        const vmime::utility::url url(implicit_tls ? "pop3s" : "pop3", std::string(server), port);
        m->store = std::dynamic_pointer_cast<vmime::net::pop3::POP3Store>(m->net_session->getStore(url));
        if (!m->store)
            throw std::runtime_error("POP3 is not available");
        m->store->setProperty("options.sasl", false);
        m->store->setProperty("options.apop", false);
        m->store->setProperty("auth.username", std::string(user));
        m->store->setProperty("auth.password", std::string(password));
        Mail_Vmime::Set_Tls_Properties(*m->store, std::string(server), implicit_tls, true);
        m->store->setCertificateVerifier(Mail_Vmime::Certificate_Verifier());
        m->store->setTimeoutHandlerFactory(Mail_Vmime::Timeout_Factory(timeout_ms, m->cancel));
        m->store->connect();
        return true;
    } catch (const std::exception &error) {
        const bool tls_required = Mail_Vmime::Tls_Required(std::string(server), implicit_tls, true);
        m->Set_Error(tls_required && Mail_Vmime::Is_Missing_Tls(error) ? Mail_Vmime::No_Tls_Error_Text()
                                                                       : Mail_Vmime::Error_Text(error));
        m->Drop();
        return false;
    }
}

bool Pop3::Session::Status(int &count, long long &total_size)
{
    return m->Run([&] {
        const std::vector<long long> numbers = Numbers(m->Command(POP3Command::STAT())->getText());
        if (numbers.size() < 2 || numbers[0] < 0 || numbers[0] > Largest_Mail_Count || numbers[1] < 0)
            throw Server_Refused("unreadable STAT answer");
        count = int(numbers[0]);
        total_size = numbers[1];
        m->mail_count = numbers[0];
    });
}

bool Pop3::Session::List_Sizes(int message, std::vector<long long> &sizes, int &count)
{
    return m->Run([&] {
        sizes.clear();
        if (message > 0) {
            const std::vector<long long> numbers = Numbers(m->Command(POP3Command::LIST(message))->getText());
            if (numbers.size() < 2 || numbers[1] < 0)
                throw Server_Refused("unreadable LIST answer");
            sizes.push_back(numbers[1]);
        } else {
            auto connection = m->Connection();
            POP3Command::LIST()->send(connection);
            auto response = POP3Response::readMultilineResponse(connection);
            if (!response->isSuccess())
                throw Server_Refused(response->getFirstLine());
            // A message number is at most the count STAT gave (or, without one, the lines listed).
            const long long last =
                std::min(Largest_Mail_Count,
                         m->mail_count >= 0 ? m->mail_count : static_cast<long long>(response->getLineCount()));
            for (size_t i = 0; i < response->getLineCount(); ++i) {
                const std::vector<long long> numbers = Numbers(response->getLineAt(i));
                if (numbers.size() < 2 || numbers[0] < 1 || numbers[0] > last || numbers[1] < 0)
                    continue;
                if (sizes.size() < size_t(numbers[0]))
                    sizes.resize(size_t(numbers[0]), 0);
                sizes[size_t(numbers[0]) - 1] = numbers[1];
            }
        }
        count = int(sizes.size());
    });
}

bool Pop3::Session::Unique_Ids(std::vector<std::string> &ids)
{
    ids.clear();
    return m->Run([&] {
        Pop3_Reader reader = m->Reader();
        reader.Send("UIDL\r\n");
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        const long long last = m->mail_count >= 0 ? m->mail_count : Largest_Mail_Count;
        std::string lines;
        reader.Read_Data(lines, size_t(last + 1) * Max_Unique_Id_Line, Pop3_Reader::Excess::Drop);
        std::istringstream stream(lines);
        for (std::string line; std::getline(stream, line);) {
            long long n = 0;
            const std::optional<std::string> id = Unique_Id_Of(line, n);
            if (!id || n < 1 || n > last)
                continue;
            if (ids.size() < size_t(n))
                ids.resize(size_t(n));
            ids[size_t(n) - 1] = *id;
        }
    });
}

std::optional<std::string> Pop3::Session::Unique_Id(int n)
{
    std::optional<std::string> id;
    m->Run([&] {
        const std::string line = m->Command(POP3Command::UIDL(n))->getText();
        long long number = 0;
        id = Unique_Id_Of(line, number);
        if (number != n)
            id.reset();
    });
    return id;
}

std::optional<Pop3::Mail> Pop3::Session::Get_Header(int n, int)
{
    std::optional<Mail> header;
    const bool ok = m->Run([&] {
        Pop3_Reader reader = m->Reader();
        reader.Send("TOP " + std::to_string(n) + " 0\r\n");
        header = m->Read_Header(reader);
        if (!header)
            throw Server_Refused("TOP " + std::to_string(n) + " refused");
    });
    return ok ? header : std::nullopt;
}

bool Pop3::Session::Get_Headers(int first, int last, const Header_Callback &on_header)
{
    return m->Run([&] {
        const int depth = m->Takes_Pipelining() ? Pipeline_Depth : 1;
        const int refill = std::min(Pipeline_Refill, depth);
        Pop3_Reader reader = m->Reader();
        int sent = first - 1;
        auto send_more = [&](int n) { // keeps up to depth requests under way, sent in one write
            std::string requests;
            for (; sent < last && sent - n + 1 < depth; ++sent)
                requests += "TOP " + std::to_string(sent + 1) + " 0\r\n";
            if (!requests.empty())
                reader.Send(requests);
        };
        for (int n = first; n <= last; ++n) {
            if (sent - n + 1 <= depth - refill)
                send_more(n);
            if (!on_header(n, m->Read_Header(reader))) {
                for (int k = n + 1; k <= sent; ++k) // the answers still under way
                    m->Read_Header(reader);
                return;
            }
        }
    });
}

void Pop3::Session::Set_Progress_Callback(Progress_Callback callback) { m->progress = std::move(callback); }

std::optional<Pop3::Mail> Pop3::Session::Retrieve(int n)
{
    std::string bytes;
    const bool ok = m->Run([&] {
        // The mail's size first, so that its bytes are held once, without growing copies.
        const std::vector<long long> listed = Numbers(m->Command(POP3Command::LIST(n))->getText());
        if (listed.size() >= 2 && listed[1] > 0)
            bytes.reserve(size_t(std::min<long long>(listed[1], Max_Mail_Bytes)));
        Pop3_Reader reader = m->Reader();
        reader.Send("RETR " + std::to_string(n) + "\r\n");
        std::string status;
        if (!reader.Read_Status(status))
            throw Server_Refused(status);
        const auto report = [this, n](size_t received) {
            if (m->cancel->load() || (m->progress && !m->progress(3, n, static_cast<long long>(received))))
                throw Transfer_Cancelled();
        };
        reader.Read_Data(bytes, Max_Mail_Bytes, Pop3_Reader::Excess::Fail, report);
    });
    if (!ok)
        return std::nullopt;
    std::optional<Mail> mail;
    if (!m->Run([&] { mail = Pop3::Parse_Mail(std::move(bytes), true); }))
        return std::nullopt;
    return mail;
}

bool Pop3::Session::Delete(int n)
{
    return m->Run([&] { m->Command(POP3Command::DELE(n)); });
}

bool Pop3::Session::Close()
{
    if (!m->Connected() || m->cancel->load()) {
        m->Drop();
        return false;
    }
    const bool confirmed = m->Run([&] {
        Pop3_Reader reader = m->Reader();
        reader.Send("QUIT\r\n");
        std::string status;
        if (!reader.Read_Status(status))
            throw std::runtime_error(status);
    });
    m->Drop();
    return confirmed;
}

void Pop3::Session::Cancel() { m->cancel->store(true); }

bool Pop3::Session::Cancelled() const { return m->cancel->load(); }

std::string Pop3::Session::Last_Error() const { return m->last_error; }
