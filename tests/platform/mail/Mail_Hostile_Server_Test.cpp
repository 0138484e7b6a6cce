// POP3 and SMTP against small scripted servers: one without TLS on an address of this machine
// that is not loopback, and one whose answers claim absurd sizes.
#include "platform/mail/Mail.h"
#include "platform/mail/Mail_Vmime.h"

#include "platform/core/Codec.h"
#include "platform/core/Program.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

/** A listening socket on a free port of address (network order); port stays 0 when it could not be set up. */
int Listen_On(in_addr_t address, int &port)
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
    // socket is returned even when a step fails, and callers check port instead.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    // getsockname uses length as input and output, so it must start as the size of where.
    socklen_t length = sizeof where;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0 && ::listen(socket, 4) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&where), &length) == 0)
        port = ntohs(where.sin_port);
    return socket;
}

using Answer = std::function<std::string(const std::string &line)>;

/** Accepts connections on one address, greets each, answers each line with what answer gives
 *  ("" closes) and records every line received. */
class Scripted_Server
{
public:
    // No thread starts when the port stayed 0. Tests assert Port() > 0 before using the server.
    Scripted_Server(in_addr_t address, std::string greeting, Answer answer)
        : m_greeting(std::move(greeting))
        , m_answer(std::move(answer))
    {
        m_socket = Listen_On(address, m_port);
        if (m_port == 0)
            return;
        m_thread = std::thread([this] { Serve(); });
    }
    ~Scripted_Server()
    {
        // The flag is set before the shutdowns. Shutting down the listening socket makes accept
        // fail so Serve returns, and shutting down the client ends the read in Talk. Only then is
        // the thread joined.
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::shutdown(m_client, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    Scripted_Server(const Scripted_Server &) = delete;
    Scripted_Server &operator=(const Scripted_Server &) = delete;

    int Port() const { return m_port; }
    /** Whether a line starting with command came over a connection from another address than loopback. */
    bool Received_From_Outside(const std::string &command) const
    {
        std::lock_guard lock(m_mutex);
        for (const std::string &line : m_outside_lines)
            if (line.rfind(command, 0) == 0)
                return true;
        return false;
    }
    bool Received(const std::string &command) const
    {
        std::lock_guard lock(m_mutex);
        for (const std::string &line : m_lines)
            if (line.rfind(command, 0) == 0)
                return true;
        return false;
    }

private:
    // Serves one connection at a time. m_client is published so the destructor can shut it down,
    // and a connection accepted after the stop flag is closed without being talked to.
    void Serve()
    {
        for (;;) {
            sockaddr_in peer {};
            socklen_t length = sizeof peer;
            const int client = ::accept(m_socket, reinterpret_cast<sockaddr *>(&peer), &length);
            if (client < 0)
                return;
            m_from_outside = (ntohl(peer.sin_addr.s_addr) >> 24) != 127;
            m_client = client;
            if (!m_stopping)
                Talk(client);
            m_client = -1;
            ::close(client);
        }
    }
    void Talk(int client)
    {
        // Talk sends the greeting first. Reads arrive in arbitrary pieces, so bytes build up in
        // pending and only whole CRLF lines are taken off; the rest waits for the next read.
        if (!Send(client, m_greeting))
            return;
        std::string pending;
        char buffer[4096];
        for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                {
                    // Each line is recorded before it is answered, so a line is still visible to
                    // Received when the answer closes the connection.
                    std::lock_guard lock(m_mutex);
                    m_lines.push_back(line);
                    if (m_from_outside)
                        m_outside_lines.push_back(line);
                }
                const std::string reply = m_answer(line);
                // An empty reply ends Talk, and Serve then closes the connection. That is how a
                // test makes the server hang up at a chosen command.
                if (reply.empty() || !Send(client, reply))
                    return;
            }
        }
    }
    static bool Send(int client, const std::string &text)
    {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE. A partial send
        // counts as failure.
        return ::send(client, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_client = -1;
    std::atomic<bool> m_stopping = false;
    std::string m_greeting;
    Answer m_answer;
    std::thread m_thread;
    // Guards both line lists, which the server thread appends to while the test thread reads them.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_outside_lines;
    std::atomic<bool> m_from_outside = false;
};

/** An IPv4 address of this machine that is not loopback, or INADDR_NONE. */
in_addr_t Outside_Address()
{
    ifaddrs *list = nullptr;
    in_addr_t found = INADDR_NONE;
    if (::getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs *entry = list; entry && found == INADDR_NONE; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(static_cast<const void *>(entry->ifa_addr));
        if ((ntohl(v4->sin_addr.s_addr) >> 24) != 127)
            found = v4->sin_addr.s_addr;
    }
    ::freeifaddrs(list);
    return found;
}

std::string Text_Of(in_addr_t address)
{
    // Turns a network-order address into dotted text, which Login takes as the host.
    char text[INET_ADDRSTRLEN] = {};
    in_addr a {};
    a.s_addr = address;
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

/** A POP3 server without STLS that accepts any login; LIST answers list_answer. */
Answer Plain_Pop3(std::string list_answer = "+OK\r\n1 100\r\n.\r\n")
{
    // list_answer is captured by value, so the Answer stays valid after the argument is gone. CAPA
    // lists USER but not STLS and STLS is refused, while any other command, USER and PASS
    // included, gets +OK. STAT reports 2 messages totalling 200 bytes.
    return [list_answer](const std::string &line) -> std::string {
        if (line.rfind("CAPA", 0) == 0)
            return "+OK\r\nUSER\r\n.\r\n";
        if (line.rfind("STAT", 0) == 0)
            return "+OK 2 200\r\n";
        if (line.rfind("LIST", 0) == 0)
            return list_answer;
        if (line.rfind("QUIT", 0) == 0)
            return "+OK bye\r\n";
        if (line.rfind("STLS", 0) == 0)
            return "-ERR no TLS here\r\n";
        return "+OK\r\n";
    };
}

Answer Plain_Smtp()
{
    // EHLO offers AUTH without STARTTLS, STARTTLS is refused with 454, and AUTH is accepted, so
    // the only thing that stops a password is the client itself.
    return [](const std::string &line) -> std::string {
        if (line.rfind("EHLO", 0) == 0)
            return "250-test\r\n250 AUTH PLAIN LOGIN\r\n";
        if (line.rfind("QUIT", 0) == 0)
            return "221 bye\r\n";
        if (line.rfind("STARTTLS", 0) == 0)
            return "454 no TLS here\r\n";
        if (line.rfind("AUTH", 0) == 0)
            return "235 ok\r\n";
        return "250 ok\r\n";
    };
}

class Mail_Hostile_Server : public ::testing::Test
{
protected:
    // One session per test. Tests that loop over cases close it between cases so it can log in
    // again.
    Pop3::Session session;
};

} // namespace

TEST_F(Mail_Hostile_Server, NoPasswordGoesUnencryptedToAnotherMachine)
{
    const in_addr_t outside = Outside_Address();
    if (outside == INADDR_NONE)
        GTEST_SKIP() << "this machine has no address besides loopback";
    const Scripted_Server pop3(outside, "+OK ready\r\n", Plain_Pop3());
    const Scripted_Server smtp(outside, "220 ready\r\n", Plain_Smtp());
    ASSERT_GT(pop3.Port(), 0);
    ASSERT_GT(smtp.Port(), 0);

    std::string error;
    // The login fails with the no-TLS text before USER or PASS is sent, so the server never sees
    // the user name either.
    EXPECT_FALSE(session.Login(Text_Of(outside), pop3.Port(), "user", "Secret-42", 5000, &error));
    EXPECT_EQ(error, Mail_Vmime::No_Tls_Error_Text());
    EXPECT_FALSE(pop3.Received("PASS"));
    EXPECT_FALSE(pop3.Received("USER"));

    Smtp::Session smtp_session;
    error.clear();
    EXPECT_FALSE(smtp_session.Login(Text_Of(outside), smtp.Port(), "user", "Secret-42", 5000, &error));
    EXPECT_EQ(error, Mail_Vmime::No_Tls_Error_Text());
    EXPECT_FALSE(smtp.Received("AUTH"));
}

// The name answers 127.0.0.1 at its first lookup and another address of this machine after that
// (the preloaded Flip_Resolver): however often the layer looks it up, a password may go out in
// the clear only over a connection whose peer is loopback.
TEST_F(Mail_Hostile_Server, TheLoopbackExceptionHoldsOnlyForTheAddressActuallyConnected)
{
    const in_addr_t outside = Outside_Address();
    if (outside == INADDR_NONE)
        GTEST_SKIP() << "this machine has no address besides loopback";
    ::setenv("ZANTO_FLIP_OUTSIDE", Text_Of(outside).c_str(), 1);
    addrinfo *probe = nullptr;
    // The shim answers each name separately, so probing this name does not use up the first
    // loopback answer for the pop3 and smtp names below.
    ASSERT_EQ(::getaddrinfo("probe.flip.zanto.test", nullptr, nullptr, &probe), 0) << "the resolver shim is not loaded";
    ::freeaddrinfo(probe);
    // Bound to every address, so the server can be reached through loopback and through the
    // outside address; Received_From_Outside then tells the two apart.
    const Scripted_Server pop3(htonl(INADDR_ANY), "+OK ready\r\n", Plain_Pop3());
    const Scripted_Server smtp(htonl(INADDR_ANY), "220 ready\r\n", Plain_Smtp());
    ASSERT_GT(pop3.Port(), 0);
    ASSERT_GT(smtp.Port(), 0);

    Pop3::Session pop3_session;
    // The result is not checked. Login may succeed over loopback or fail, but no credentials may
    // arrive from outside.
    pop3_session.Login("pop3.flip.zanto.test", pop3.Port(), "user", "Secret-42", 5000);
    EXPECT_FALSE(pop3.Received_From_Outside("USER"));
    EXPECT_FALSE(pop3.Received_From_Outside("PASS"));
    Smtp::Session smtp_session;
    smtp_session.Login("smtp.flip.zanto.test", smtp.Port(), "user", "Secret-42", 5000);
    EXPECT_FALSE(smtp.Received_From_Outside("AUTH"));
    // Makes sure the test was not passed by never connecting at all.
    EXPECT_TRUE(pop3.Received("PASS") || smtp.Received("AUTH")) << "the servers were reached at all";
}

TEST_F(Mail_Hostile_Server, AServerOnThisMachineMayTakeThePasswordInTheClear)
{
    const Scripted_Server pop3(htonl(INADDR_LOOPBACK), "+OK ready\r\n", Plain_Pop3());
    ASSERT_GT(pop3.Port(), 0);
    std::string error;
    EXPECT_TRUE(session.Login("127.0.0.1", pop3.Port(), "user", "Secret-42", 5000, &error)) << error;
    EXPECT_TRUE(pop3.Received("PASS"));
}

TEST_F(Mail_Hostile_Server, SizesAndNumbersBeyondTheMailCountAreNotTaken)
{
    struct Case
    {
        const char *why;
        const char *list_answer;
        std::vector<long long> sizes;
    };
    // STAT reports 2 messages. A number far past 2 is dropped, a negative size becomes 0, and in
    // "1 5, 2 6, 3 7" only the first two are kept, giving {5, 6}.
    const std::vector<Case> cases = {
        {"a message number far past the count", "+OK\r\n1 5\r\n100000000 5\r\n.\r\n", {5}},
        {"a negative size", "+OK\r\n1 -7\r\n2 9\r\n.\r\n", {0, 9}},
        {"numbers past the count", "+OK\r\n1 5\r\n2 6\r\n3 7\r\n.\r\n", {5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Scripted_Server pop3(htonl(INADDR_LOOPBACK), "+OK ready\r\n", Plain_Pop3(c.list_answer));
        std::string error;
        ASSERT_TRUE(session.Login("127.0.0.1", pop3.Port(), "user", "pw", 5000, &error)) << error;
        int count = 0;
        long long total = 0;
        // count comes from STAT, 2 here, and bounds which LIST entries List_Sizes keeps.
        ASSERT_TRUE(session.Status(count, total));
        std::vector<long long> sizes;
        ASSERT_TRUE(session.List_Sizes(0, sizes, count));
        EXPECT_EQ(sizes, c.sizes);
        session.Close();
    }
}

// The mail module writes a mail's body into the temporary folder the program decided on (here a
// file, where none can be written): the mail then goes nowhere.
TEST_F(Mail_Hostile_Server, AMailsBodyGoesWhereTheProgramKeepsItsTemporaryFiles)
{
    const Scripted_Server smtp(htonl(INADDR_LOOPBACK), "220 ready\r\n", Plain_Smtp());
    const Temp_Program program;
    // A plain file where a folder is expected, so no temporary file can be created inside it.
    program.Write("not-a-folder", "");
    Program::Set_Temp_Directory(program.Path("not-a-folder"));
    Smtp::Session sender;
    std::string error;
    // Empty user and password: the login goes through against this server.
    ASSERT_TRUE(sender.Login("127.0.0.1", smtp.Port(), "", "", 5000, &error)) << error;
    EXPECT_FALSE(sender.Send_Mail("subject", "body", "to@localhost", "from@localhost", "", &error));
    EXPECT_EQ(error, G("无法为邮件建立临时文件"));
    // MAIL FROM never arrives, so Send_Mail failed before it started the SMTP transaction.
    EXPECT_FALSE(smtp.Received("MAIL FROM"));
}

// The answer to "UIDL n" names the message it is for: an id given for another message is not this one's.
TEST_F(Mail_Hostile_Server, AUniqueIdAnsweredForAnotherMessageGivesNoId)
{
    struct Case
    {
        const char *why;
        std::string answer;
        std::optional<std::string> id;
    };
    const std::vector<Case> cases = {
        {"the message asked for", "+OK 3 id-of-3\r\n", "id-of-3"},
        {"the next message's number", "+OK 4 id-of-4\r\n", std::nullopt},
        {"the number missing", "+OK id-of-3\r\n", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Answer plain = Plain_Pop3();
        // The lambda captures plain and c by reference. pop3 is declared after plain, so it is
        // destroyed first and its thread never uses a dead plain. Only the exact line "UIDL 3"
        // gets the case's answer.
        const Scripted_Server pop3(htonl(INADDR_LOOPBACK), "+OK ready\r\n",
                                   [&](const std::string &line) { return line == "UIDL 3" ? c.answer : plain(line); });
        std::string error;
        ASSERT_TRUE(session.Login("127.0.0.1", pop3.Port(), "user", "pw", 5000, &error)) << error;
        EXPECT_EQ(session.Unique_Id(3), c.id);
        EXPECT_TRUE(pop3.Received("UIDL 3"));
        session.Close();
    }
}

// Deletions take effect only when the server confirms QUIT, so Close tells the ways a session can end.
TEST_F(Mail_Hostile_Server, CloseSaysWhetherTheServerConfirmedTheEnd)
{
    struct Case
    {
        const char *why;
        std::string dele_answer, quit_answer; // "" closes the connection instead
        bool cancel_first;
        Pop3::Close_Result result;
        std::string error; // what the error starts with
        bool quit_sent;
    };
    // An -ERR answer to QUIT gives Refused, with the server's text in the error. A connection
    // closed instead of answering QUIT gives Unanswered. A cancel, or a connection lost at DELE,
    // means QUIT is never sent.
    const std::vector<Case> cases = {
        {"confirmed", "+OK\r\n", "+OK bye\r\n", false, Pop3::Close_Result::Confirmed, "", true},
        {"refused", "+OK\r\n", "-ERR some deleted messages not removed\r\n", false, Pop3::Close_Result::Refused,
         G("服务器拒绝了请求 (-ERR some deleted messages not removed)"), true},
        {"answer lost", "+OK\r\n", "", false, Pop3::Close_Result::Unanswered, G("连接已断开"), true},
        {"cancelled", "+OK\r\n", "+OK bye\r\n", true, Pop3::Close_Result::Not_Sent, Mail_Vmime::Cancelled_Text(),
         false},
        {"connection gone at DELE", "", "+OK bye\r\n", false, Pop3::Close_Result::Not_Sent, G("连接已断开"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const Answer plain = Plain_Pop3();
        const Scripted_Server pop3(htonl(INADDR_LOOPBACK), "+OK ready\r\n", [&](const std::string &line) {
            if (line.rfind("DELE", 0) == 0)
                return c.dele_answer;
            if (line.rfind("QUIT", 0) == 0)
                return c.quit_answer;
            return plain(line);
        });
        Pop3::Session pop3_session;
        std::string error;
        ASSERT_TRUE(pop3_session.Login("127.0.0.1", pop3.Port(), "user", "pw", 5000, &error)) << error;
        // The result is ignored; in the case where the connection is gone at DELE, this call
        // fails.
        pop3_session.Delete(1);
        if (c.cancel_first)
            pop3_session.Cancel();
        EXPECT_EQ(pop3_session.Close(&error), c.result);
        // Checks that the error starts with the expected text. An empty expected text matches any
        // error.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << Codec::To_Utf8(error);
        EXPECT_EQ(pop3.Received("QUIT"), c.quit_sent);
    }
}

TEST(Mail_Password_Mask, HidesThePasswordInAnyCaseAndKeepsWordsReadable)
{
    struct Case
    {
        const char *text, *password, *masked;
    };
    // In each case the mask is six asterisks whatever the password's length, and the match ignores
    // case. "secret42" is masked even inside "xsecret42x", while "a" and "fa" inside
    // "Authentication failed" are left alone and "ab" is masked as a word of its own. An empty
    // password changes nothing.
    const Case cases[] = {
        {"-ERR bad password Secret42", "secret42", "-ERR bad password ******"},
        {"login SECRET42 refused", "Secret42", "login ****** refused"},
        {"user:secret42:x", "secret42", "user:******:x"},
        {"xsecret42x", "secret42", "x******x"},
        {"Authentication failed", "a", "Authentication failed"},
        {"Authentication failed", "fa", "Authentication failed"},
        {"wrong password: ab", "AB", "wrong password: ******"},
        {"nothing here", "", "nothing here"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Mail_Vmime::Mask_Password(c.text, c.password), c.masked) << c.text;
}

namespace {

/** Greets with a line that never ends: one byte every 200 ms until it is destroyed. */
class Dripping_Greeting
{
public:
    Dripping_Greeting()
    {
        m_socket = Listen_On(htonl(INADDR_LOOPBACK), m_port);
        if (m_port == 0)
            return;
        // Accepts one client and sends "+" every 200 ms, never a line end, until stopping is set
        // or a send fails.
        m_thread = std::thread([this] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            while (client >= 0 && !m_stopping && ::send(client, "+", 1, MSG_NOSIGNAL) == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (client >= 0)
                ::close(client);
        });
    }
    ~Dripping_Greeting()
    {
        // Shutting down the listening socket ends an accept still waiting. The sending loop sees
        // the flag within one 200 ms sleep, and the thread is then joined.
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_port; }

private:
    int m_socket = -1, m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::thread m_thread;
};

// Each byte of a greeting that drips resets the wait for data: the whole login still has to end
// within the time given for one wait.
TEST(Mail_Slow_Server, ALoginWhoseGreetingDripsFailsInTime)
{
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "SMTP" : "POP3");
        const Dripping_Greeting server;
        ASSERT_NE(server.Port(), 0) << "no loopback port to listen on";
        Pop3::Session pop3;
        Smtp::Session smtp;
        std::string error;
        // Runs the login on its own thread so this test can enforce a 60 s limit; each wait inside
        // the login is given 2000 ms.
        auto login = std::async(std::launch::async, [&] {
            return sending ? smtp.Login("127.0.0.1", server.Port(), "user", "pw", 2000, &error)
                           : pop3.Login("127.0.0.1", server.Port(), "user", "pw", 2000, &error);
        });
        const bool ended = login.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // A future from std::async blocks in its destructor until the task ends, so both sessions
        // are cancelled to end a login that is still running.
        if (!ended) {
            pop3.Cancel();
            smtp.Cancel();
        }
        EXPECT_TRUE(ended) << "the login still waits after a minute";
        EXPECT_FALSE(login.get());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

namespace {

/** A POP3 server on loopback whose RETR answer never ends: lines of data until the client hangs up. */
class Endless_Mail_Server
{
public:
    Endless_Mail_Server()
    {
        m_socket = Listen_On(htonl(INADDR_LOOPBACK), m_port);
        if (m_port == 0)
            return;
        m_thread = std::thread([this] { Serve(); });
    }
    ~Endless_Mail_Server()
    {
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_port; }
    long long Sent() const { return m_sent; }

private:
    // Serves a single client and treats each read as one command. After RETR it sends +OK and then
    // streams chunks until a send fails, which happens when the client hangs up or the server is
    // stopping.
    void Serve()
    {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            return;
        const Answer plain = Plain_Pop3();
        // 1022 bytes of x plus CRLF make 1024-byte lines. The chunk grows to 256 of them, exactly
        // 262144 bytes.
        const std::string line_of_data = std::string(1022, 'x') + "\r\n";
        std::string chunk;
        while (chunk.size() < 256 * 1024)
            chunk += line_of_data;
        std::string pending = "+OK ready\r\n";
        bool streaming = false;
        char buffer[4096];
        while (!m_stopping) {
            if (!pending.empty()) {
                if (::send(client, pending.data(), pending.size(), MSG_NOSIGNAL) != ssize_t(pending.size()))
                    break;
                pending.clear();
            }
            if (streaming) {
                const ssize_t sent = ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                // Counts the bytes actually sent, so the test can check how far the client read
                // before it stopped.
                m_sent += sent;
                continue;
            }
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            const std::string line(buffer, size_t(n));
            streaming = line.rfind("RETR", 0) == 0;
            // RETR starts the stream after +OK. "LIST 1" reports a 100-byte message, and anything
            // else gets the plain POP3 answer.
            pending = streaming ? "+OK\r\n" : line.rfind("LIST 1", 0) == 0 ? "+OK 1 100\r\n" : plain(line);
        }
        ::close(client);
    }

    int m_socket = -1, m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::atomic<long long> m_sent {0};
    std::thread m_thread;
};

} // namespace

// A mail longer than the program takes is refused at the limit, and the user reads why in Chinese.
TEST(Mail_Slow_Server, AMailLargerThanTheLimitIsRefusedInChinese)
{
    const Endless_Mail_Server server;
    ASSERT_NE(server.Port(), 0) << "no loopback port to listen on";
    Pop3::Session pop3;
    std::string error;
    ASSERT_TRUE(pop3.Login("127.0.0.1", server.Port(), "user", "pw", 60000, &error)) << Codec::To_Utf8(error);
    EXPECT_FALSE(pop3.Retrieve(1, &error));
    EXPECT_EQ(error, G("邮件超过了本程序可以接收的大小(512 MB),读取已中止")) << Codec::To_Utf8(error);
    // 512 MB is 536870912 bytes. At least that much must have been sent, so the refusal did not
    // come before the limit was reached.
    EXPECT_GE(server.Sent(), 512LL * 1024 * 1024) << "refused at the limit, not before";
}

// The name of the server is looked up for ten minutes (the preloaded resolver): a cancel ends the
// login at once, without waiting for the lookup, which is left to end by itself.
TEST(Mail_Slow_Server, ACancelEndsALoginWhoseNameLookupHangs)
{
    addrinfo *probe = nullptr;
    // Only resolves when the shim is preloaded. Without it, the hanging names below would fail at
    // once instead of hanging.
    ASSERT_EQ(::getaddrinfo("probe.flip.zanto.test", nullptr, nullptr, &probe), 0) << "the resolver shim is not loaded";
    ::freeaddrinfo(probe);
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "SMTP" : "POP3");
        Pop3::Session pop3;
        Smtp::Session smtp;
        std::string error;
        auto login = std::async(std::launch::async, [&] {
            // These names make the shim sleep for ten minutes, so ports 25 and 110 are never
            // contacted and only the cancel can end the login.
            return sending ? smtp.Login("smtp.hang.zanto.test", 25, "user", "pw", 180000, &error)
                           : pop3.Login("pop3.hang.zanto.test", 110, "user", "pw", 180000, &error);
        });
        // Still running after 300 ms shows that the login is stuck in the name lookup.
        EXPECT_EQ(login.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "still looking up";
        sending ? smtp.Cancel() : pop3.Cancel();
        ASSERT_EQ(login.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the cancel did not end the login";
        EXPECT_FALSE(login.get());
        // The error must be the cancel text, not a lookup failure.
        EXPECT_EQ(error, Mail_Vmime::Cancelled_Text()) << Codec::To_Utf8(error);
    }
}
