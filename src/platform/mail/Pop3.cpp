#include "platform/mail/Pop3.h"

#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Mail.h"
#include "platform/mail/Pop3_Reader.h"
#include "platform/core/Text.h"

#include <vmime/net/pop3/POP3Command.hpp>
#include <vmime/net/pop3/POP3Response.hpp>
#include <vmime/net/pop3/POP3Store.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>

using vmime::net::pop3::POP3Command;
using vmime::net::pop3::POP3Response;

namespace {

struct Cancelled : std::exception
{
    const char *what() const noexcept override { return "the transfer was cancelled"; }
};

/** A server's "-ERR" answer: the connection itself is still sound. */
struct Server_Refused : std::exception
{
    explicit Server_Refused(std::string answer) : text(std::move(answer)) {}
    const char *what() const noexcept override { return text.c_str(); }
    std::string text;
};

struct Session
{
    std::shared_ptr<vmime::net::session> net_session;
    std::shared_ptr<vmime::net::pop3::POP3Store> store;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::string password;
    long long mail_count = -1; // as the last STAT gave it
    std::optional<bool> pipelining; // the server takes pipelined requests (asked once)
};

/** More mails than any mailbox holds: a count or a message number beyond it is a hostile answer. */
constexpr long long Largest_Mail_Count = 1000000;

std::timed_mutex g_session_mutex; // one command at a time on the session
std::shared_ptr<Session> g_session;
thread_local bool t_holds_session = false; // this thread runs a command (the progress routine runs inside it)

std::mutex g_state_mutex; // the values below
std::string g_last_error;
Pop3::Progress_Callback g_progress;
std::shared_ptr<std::atomic<bool>> g_session_cancel; // lets Pop3::Close stop a running command

void Set_Last_Error(std::string text, const std::string &password)
{
    text = Mail_Vmime::Mask_Password(text, password);
    std::lock_guard lock(g_state_mutex);
    g_last_error = std::move(text);
}

/** Holds the session for one command and marks the thread as its holder. */
class Session_Lock
{
public:
    Session_Lock() : m_lock(g_session_mutex) { t_holds_session = true; }
    ~Session_Lock() { t_holds_session = false; }
    Session_Lock(const Session_Lock &) = delete;
    Session_Lock &operator=(const Session_Lock &) = delete;

private:
    std::unique_lock<std::timed_mutex> m_lock;
};

/** Makes the wait of the command running on the session end at once. */
void Request_Cancel()
{
    std::lock_guard state(g_state_mutex);
    if (g_session_cancel)
        g_session_cancel->store(true);
}

/** Disconnects (QUIT when the connection is still usable) and drops the session. */
void End_Session(std::shared_ptr<Session> &session)
{
    if (!session)
        return;
    try {
        if (session->store && session->store->isConnected())
            session->store->disconnect();
    } catch (const std::exception &) {
        // The connection broke or was cancelled: it is closed either way.
    }
    session.reset();
    std::lock_guard lock(g_state_mutex);
    g_session_cancel.reset();
}

std::shared_ptr<vmime::net::pop3::POP3Connection> Connection()
{
    if (!g_session || !g_session->store || !g_session->store->isConnected())
        throw std::runtime_error("not logged in to a POP3 server");
    return g_session->store->getConnection();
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

// What a server may make this program hold: more is refused or cut, never allocated.
const int Max_Mail_Count = 1'000'000;
const size_t Max_Header_Bytes = 1024 * 1024;
const size_t Max_Mail_Bytes = 512 * 1024 * 1024;
// Header requests under way at once when the server takes pipelined requests.
const int Pipeline_Depth = 128;

Pop3_Reader Reader()
{
    auto connection = Connection();
    return Pop3_Reader(connection->getSocket(), connection->getTimeoutHandler());
}

/** Reads the status line of a multi-line answer; a refusal leaves the session usable. */
void Expect_Data(Pop3_Reader &reader)
{
    std::string status;
    if (!reader.Read_Status(status))
        throw Server_Refused(status);
}

/** True when the server takes several requests before the first answer (CAPA, RFC 2449). */
bool Takes_Pipelining()
{
    if (!g_session->pipelining) {
        Pop3_Reader reader = Reader();
        reader.Send("CAPA\r\n");
        std::string status, capabilities;
        const bool answered = reader.Read_Status(status);
        if (answered)
            reader.Read_Data(capabilities, Max_Header_Bytes, Pop3_Reader::Excess::Drop);
        g_session->pipelining = false;
        std::istringstream lines(capabilities);
        for (std::string line; std::getline(lines, line);)
            if (Text::To_Upper_Ascii(Text::Trim(line)) == "PIPELINING")
                g_session->pipelining = true;
    }
    return *g_session->pipelining;
}

/**
 * Runs one operation on the session under its lock. A refusal by the server leaves the session
 * as it is; a broken, timed-out or cancelled connection ends it.
 */
template <typename Operation> bool Run(Operation &&operation)
{
    if (t_holds_session) { // called from the progress routine: the session is busy with the retrieve
        Set_Last_Error("the POP3 session is busy on this thread", {});
        return false;
    }
    Session_Lock lock;
    const std::string password = g_session ? g_session->password : std::string();
    try {
        operation();
        if (g_session && g_session->cancel->load())
            End_Session(g_session); // closed while the command finished: its result stands, the session ends
        return true;
    } catch (const Server_Refused &refused) {
        Set_Last_Error(Mail_Vmime::Error_Text(refused), password);
    } catch (const std::exception &error) {
        const bool cancelled = g_session && g_session->cancel->load();
        Set_Last_Error(cancelled ? std::string("the POP3 session was closed") : Mail_Vmime::Error_Text(error),
                       password);
        End_Session(g_session);
    }
    return false;
}

/** Hands a retrieve's received bytes to the progress routine; stops it when cancelled. */
std::function<void(size_t)> Progress_Reporter(int n, Pop3::Progress_Callback callback,
                                              std::shared_ptr<std::atomic<bool>> cancel)
{
    return [n, callback = std::move(callback), cancel = std::move(cancel)](size_t received) {
        if (cancel && cancel->load())
            throw Cancelled();
        if (callback && !callback(3, n, static_cast<long long>(received)))
            throw Cancelled();
        if (cancel && cancel->load()) // the routine itself closed the session
            throw Cancelled();
    };
}

/** The leading numbers of an answer such as "3 581" or "2 1024". */
std::vector<long long> Numbers(const std::string &text)
{
    std::vector<long long> numbers;
    std::istringstream words(text);
    for (long long value; words >> value;)
        numbers.push_back(value);
    return numbers;
}

} // namespace

bool Pop3::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                long long timeout_ms, int)
{
    Mail_Vmime::Ensure_Platform();
    if (t_holds_session) {
        Set_Last_Error("the POP3 session is busy on this thread", {});
        return false;
    }
    Session_Lock lock;
    End_Session(g_session);
    auto session = std::make_shared<Session>();
    session->password = std::string(password);
    try {
        session->net_session = vmime::net::session::create();
        const bool implicit_tls = Mail_Vmime::Is_Implicit_Tls_Port(port, false);
        const vmime::utility::url url(implicit_tls ? "pop3s" : "pop3", std::string(server), port);
        session->store =
            std::dynamic_pointer_cast<vmime::net::pop3::POP3Store>(session->net_session->getStore(url));
        if (!session->store)
            throw std::runtime_error("POP3 is not available");
        session->store->setProperty("options.sasl", false);
        session->store->setProperty("options.apop", false);
        session->store->setProperty("auth.username", std::string(user));
        session->store->setProperty("auth.password", std::string(password));
        Mail_Vmime::Set_Tls_Properties(*session->store, std::string(server), implicit_tls, true);
        session->store->setCertificateVerifier(Mail_Vmime::Certificate_Verifier());
        session->store->setTimeoutHandlerFactory(Mail_Vmime::Timeout_Factory(timeout_ms, session->cancel));
        {
            std::lock_guard state(g_state_mutex);
            g_session_cancel = session->cancel;
        }
        session->store->connect();
    } catch (const std::exception &error) {
        const bool tls_required =
            Mail_Vmime::Tls_Required(std::string(server), Mail_Vmime::Is_Implicit_Tls_Port(port, false), true);
        Set_Last_Error(tls_required && Mail_Vmime::Is_Missing_Tls(error) ? Mail_Vmime::No_Tls_Error_Text()
                                                                          : Mail_Vmime::Error_Text(error),
                       session->password);
        End_Session(session);
        return false;
    }
    g_session = session;
    // Deletions take effect only at QUIT; a process that ends without it would roll them back.
    static std::once_flag quit_at_exit;
    std::call_once(quit_at_exit, [] { std::atexit([] { Pop3::Close(); }); });
    return true;
}

bool Pop3::Status(int &count, long long &total_size)
{
    return Run([&] {
        const std::vector<long long> numbers = Numbers(Command(POP3Command::STAT())->getText());
        if (numbers.size() < 2 || numbers[0] < 0 || numbers[0] > Largest_Mail_Count || numbers[1] < 0)
            throw Server_Refused("unreadable STAT answer");
        count = int(numbers[0]);
        total_size = numbers[1];
        g_session->mail_count = numbers[0];
    });
}

bool Pop3::List_Sizes(int message, std::vector<long long> &sizes, int &count)
{
    return Run([&] {
        sizes.clear();
        if (message > 0) {
            const std::vector<long long> numbers = Numbers(Command(POP3Command::LIST(message))->getText());
            if (numbers.size() < 2 || numbers[1] < 0)
                throw Server_Refused("unreadable LIST answer");
            sizes.push_back(numbers[1]);
        } else {
            auto connection = Connection();
            POP3Command::LIST()->send(connection);
            auto response = POP3Response::readMultilineResponse(connection);
            if (!response->isSuccess())
                throw Server_Refused(response->getFirstLine());
            // A message number is at most the count STAT gave (or, without one, the lines listed).
            const long long last = std::min(Largest_Mail_Count, g_session->mail_count >= 0
                                                                    ? g_session->mail_count
                                                                    : static_cast<long long>(response->getLineCount()));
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

std::optional<Pop3::Mail> Pop3::Get_Header(int n, int)
{
    std::string bytes;
    if (!Run([&] {
            Pop3_Reader reader = Reader();
            reader.Send("TOP " + std::to_string(n) + " 0\r\n");
            Expect_Data(reader);
            reader.Read_Data(bytes, Max_Header_Bytes, Pop3_Reader::Excess::Drop);
        }))
        return std::nullopt;
    return Pop3::Parse_Header(bytes);
}

bool Pop3::Get_Headers(int first, int last, const Header_Callback &on_header)
{
    return Run([&] {
        const int depth = Takes_Pipelining() ? Pipeline_Depth : 1;
        Pop3_Reader reader = Reader();
        int sent = first - 1;
        auto send_more = [&](int n) { // keeps up to depth requests under way, sent in one write
            std::string requests;
            for (; sent < last && sent - n + 1 < depth; ++sent)
                requests += "TOP " + std::to_string(sent + 1) + " 0\r\n";
            if (!requests.empty())
                reader.Send(requests);
        };
        auto read_answer = [&]() -> std::optional<Mail> {
            std::string status;
            if (!reader.Read_Status(status))
                return std::nullopt; // this mail is refused; the session goes on
            std::string bytes;
            reader.Read_Data(bytes, Max_Header_Bytes, Pop3_Reader::Excess::Drop);
            return Parse_Header(bytes);
        };
        for (int n = first; n <= last; ++n) {
            if (sent - n + 1 <= depth / 2)
                send_more(n);
            std::optional<Mail> header = read_answer();
            if (!on_header(n, std::move(header))) {
                for (int k = n + 1; k <= sent; ++k) // the answers still under way
                    read_answer();
                return;
            }
        }
    });
}

void Pop3::Set_Progress_Callback(Pop3::Progress_Callback callback)
{
    std::lock_guard lock(g_state_mutex);
    g_progress = std::move(callback);
}

std::optional<Pop3::Mail> Pop3::Retrieve(int n)
{
    std::string bytes;
    const bool ok = Run([&] {
        Pop3::Progress_Callback callback;
        {
            std::lock_guard lock(g_state_mutex);
            callback = g_progress;
        }
        // The mail's size first, so that its bytes are held once, without growing copies.
        const std::vector<long long> listed = Numbers(Command(POP3Command::LIST(n))->getText());
        if (listed.size() >= 2 && listed[1] > 0)
            bytes.reserve(size_t(std::min<long long>(listed[1], Max_Mail_Bytes)));
        Pop3_Reader reader = Reader();
        reader.Send("RETR " + std::to_string(n) + "\r\n");
        Expect_Data(reader);
        reader.Read_Data(bytes, Max_Mail_Bytes, Pop3_Reader::Excess::Fail,
                         Progress_Reporter(n, callback, g_session ? g_session->cancel : nullptr));
    });
    if (!ok)
        return std::nullopt;
    return Pop3::Parse_Mail(bytes, true);
}

bool Pop3::Delete(int n)
{
    return Run([&] { Command(POP3Command::DELE(n)); });
}

void Pop3::Close()
{
    if (t_holds_session) {
        // Called from the progress routine of a running retrieve: it stops at its next step and
        // its session ends then (waiting for the lock here would wait for ourselves).
        Request_Cancel();
        return;
    }
    std::unique_lock lock(g_session_mutex, std::try_to_lock);
    // A command is running on another thread: make its waits end at once, again and again, so
    // that a login which set up its session meanwhile is stopped too.
    while (!lock.owns_lock()) {
        Request_Cancel();
        lock.try_lock_for(std::chrono::milliseconds(20));
    }
    End_Session(g_session);
}

std::string Pop3::Last_Error()
{
    std::lock_guard lock(g_state_mutex);
    return g_last_error;
}
