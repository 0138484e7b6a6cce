#include "platform/mail/Pop3.h"

#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Mail.h"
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

/** Reads a multi-line answer unchanged (header folding and blanks kept) into bytes. */
void Large_Command(const std::shared_ptr<POP3Command> &command, std::string &bytes,
                   vmime::utility::progressListener *progress)
{
    auto connection = Connection();
    command->send(connection);
    vmime::utility::outputStreamStringAdapter output(bytes);
    try {
        POP3Response::readLargeResponse(connection, output, progress, 0);
    } catch (const vmime::exceptions::command_error &error) {
        throw Server_Refused(error.response());
    }
    output.flush();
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

class Progress_Listener : public vmime::utility::progressListener
{
public:
    Progress_Listener(int n, Pop3::Progress_Callback callback, std::shared_ptr<std::atomic<bool>> cancel)
        : m_n(n), m_callback(std::move(callback)), m_cancel(std::move(cancel))
    {
    }
    void start(size_t) override {}
    void stop(size_t) override {}
    void progress(size_t current, size_t) override
    {
        if (m_cancel && m_cancel->load())
            throw Cancelled();
        const long long increment = static_cast<long long>(current) - m_reported;
        m_reported = static_cast<long long>(current);
        if (m_callback && increment > 0 && !m_callback(3, m_n, increment))
            throw Cancelled();
        if (m_cancel && m_cancel->load()) // the routine itself closed the session
            throw Cancelled();
    }

private:
    int m_n;
    Pop3::Progress_Callback m_callback;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    long long m_reported = 0;
};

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
    if (!Run([&] { Large_Command(POP3Command::TOP(n, 0), bytes, nullptr); }))
        return std::nullopt;
    return Pop3::Parse_Mail(bytes, false);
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
        Progress_Listener listener(n, callback, g_session ? g_session->cancel : nullptr);
        Large_Command(POP3Command::RETR(n), bytes, &listener);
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
