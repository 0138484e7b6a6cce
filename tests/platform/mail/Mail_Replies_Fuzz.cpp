// POP3 and SMTP clients against a server that answers with the fuzz input: the first byte picks
// the protocol (even POP3, odd SMTP), the rest is the server's answers, one after each line the
// client sends, separated by zero bytes (the first answer is the greeting). Whatever the server
// says, the client never crashes, hangs or allocates beyond the mail count.
#include "platform/mail/Mail.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

int Listener(int &port)
{
    static int listener = -1, bound_port = 0;
    if (listener < 0) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&where), &length) != 0)
            return -1;
        bound_port = ntohs(where.sin_port);
    }
    port = bound_port;
    return listener;
}

std::vector<std::string> Answers(const std::string &bytes)
{
    std::vector<std::string> answers;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        answers.push_back(bytes.substr(start, end - start));
    answers.push_back(bytes.substr(start));
    return answers;
}

/** Serves one connection: the greeting, then one answer per line received; closes after the last
 *  or when the client stays silent. */
void Serve(int listener, std::vector<std::string> answers)
{
    // Every session connects before anything else; one that never does could not load the mail
    // engine beside the executable, and the fuzzing would test nothing.
    pollfd connecting {listener, POLLIN, 0};
    if (::poll(&connecting, 1, 60000) <= 0) {
        std::fputs("the client never connected: is the mail engine module beside this executable?\n", stderr);
        std::abort();
    }
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0)
        return;
    size_t next = 0;
    std::string pending;
    char buffer[4096];
    bool open = ::send(client, answers[next].data(), answers[next].size(), MSG_NOSIGNAL) >= 0;
    ++next;
    while (open && next < answers.size()) {
        // A client that says nothing waits for more of an answer than was given: close.
        pollfd wait_for {client, POLLIN, 0};
        if (::poll(&wait_for, 1, 20) <= 0)
            break;
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, size_t(n));
        for (size_t end; open && next < answers.size() && (end = pending.find('\n')) != std::string::npos;) {
            pending.erase(0, end + 1);
            open = ::send(client, answers[next].data(), answers[next].size(), MSG_NOSIGNAL) >= 0;
            ++next;
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
}

void Talk_Pop3(int port)
{
    Pop3::Session pop3;
    if (!pop3.Login("127.0.0.1", port, "user", "password", 2000))
        return;
    int count = 0;
    long long total = 0;
    pop3.Status(count, total);
    std::vector<long long> sizes;
    pop3.List_Sizes(0, sizes, count);
    if (sizes.size() > 1000000)
        __builtin_trap();
    pop3.List_Sizes(1, sizes, count);
    pop3.Get_Header(1);
    pop3.Retrieve(1);
    pop3.Delete(1);
    pop3.Close();
}

void Talk_Smtp(int port)
{
    Smtp::Session smtp_session;
    if (smtp_session.Login("127.0.0.1", port, "user", "password", 2000))
        smtp_session.Send_Mail("subject", "body", "a@example.com", "b@example.com", "b@example.com");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    int port = 0;
    const int listener = Listener(port);
    if (listener < 0)
        return 0;
    const bool smtp = (data[0] & 1) != 0;
    std::thread server(Serve, listener, Answers(std::string(reinterpret_cast<const char *>(data) + 1, size - 1)));
    if (smtp)
        Talk_Smtp(port);
    else
        Talk_Pop3(port);
    server.join();
    return 0;
}
