/*
 * Implements vmime's socket over non-blocking POSIX TCP sockets. connect resolves the name on a
 * detached thread (Name_Lookup) and waits in 10 ms steps so the time-out handler can stop it. It
 * then tries each address in turn and tells the Peer_Check whether the reached peer is loopback
 * before connect returns. Reads and writes also poll in 10 ms steps, reset the time-out handler
 * whenever bytes move, and throw vmime exceptions whose text leads with an errno name.
 * Factory_Impl makes one Socket per create call, and every Socket shares the factory's Peer_Check.
 */
#include "platform/mail/Mail_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using vmime::byte_t;

// Any errno not in this list leads with a bare "E", which no named prefix in the mail layer's
// table matches.
[[noreturn]] void Throw_Error(int error)
{
    // The errno name leads, so that the mail layer's error texts can say it in the user's words.
    const char *name = error == ECONNRESET     ? "ECONNRESET"
                       : error == EPIPE        ? "EPIPE"
                       : error == ENOTCONN     ? "ENOTCONN"
                       : error == ECONNREFUSED ? "ECONNREFUSED"
                       : error == ETIMEDOUT    ? "ETIMEDOUT"
                       : error == EHOSTUNREACH ? "EHOSTUNREACH"
                       : error == ENETUNREACH  ? "ENETUNREACH"
                                               : "E";
    throw vmime::exceptions::socket_exception(std::string(name) + ": " + std::strerror(error));
}

bool Is_Loopback(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const in6_addr &v6 = reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_addr;
        // Either ::1, or an IPv4-mapped ::ffff:a.b.c.d address whose byte 12 (the first byte of
        // a.b.c.d) is 127.
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    }
    return false;
}

/**
 * One name lookup on a thread of its own, which owns everything it touches: a connect that is
 * cancelled or runs out of time leaves it behind (a lookup cannot be interrupted) and it frees its
 * answer itself whenever it ends.
 */
class Name_Lookup
{
public:
    // The thread holds its own copy of the shared State, so the State outlives this object if the
    // lookup is abandoned.
    Name_Lookup(const std::string &host, const std::string &service)
    {
        std::thread([state = m_state, host, service] {
            addrinfo hints {};
            hints.ai_socktype = SOCK_STREAM;
            addrinfo *found = nullptr;
            const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
            std::lock_guard lock(state->mutex);
            // The owner is gone and will never read the answer, so the thread frees it itself.
            if (state->abandoned) {
                if (found)
                    ::freeaddrinfo(found);
                return;
            }
            state->status = status;
            state->found = found;
            state->done = true;
            state->ended.notify_all();
        }).detach();
    }
    ~Name_Lookup()
    {
        // Under the mutex, exactly one side frees the answer: this destructor if the thread has
        // finished, otherwise the thread once it sees abandoned.
        std::lock_guard lock(m_state->mutex);
        if (m_state->done && m_state->found)
            ::freeaddrinfo(m_state->found);
        m_state->abandoned = true;
    }
    Name_Lookup(const Name_Lookup &) = delete;
    Name_Lookup &operator=(const Name_Lookup &) = delete;

    /** Waits for the answer, calling between_waits every 10 ms (which may throw to give up). */
    template <typename Check>
    const addrinfo *Wait(int &status, Check &&between_waits)
    {
        std::unique_lock lock(m_state->mutex);
        // The loop re-checks done after each 10 ms wait, which covers spurious wake-ups.
        // between_waits runs with the lock released, so the thread can publish meanwhile, and an
        // exception from it leaves no lock held.
        while (!m_state->done) {
            m_state->ended.wait_for(lock, std::chrono::milliseconds(10));
            if (m_state->done)
                break;
            lock.unlock();
            between_waits();
            lock.lock();
        }
        status = m_state->status;
        // The answer stays owned by the State; the destructor frees it.
        return m_state->found;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false, abandoned = false;
        int status = 0;
        addrinfo *found = nullptr;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class Socket final : public vmime::net::socket
{
public:
    Socket(std::shared_ptr<vmime::net::timeoutHandler> timeout, Mail_Socket::Peer_Check on_peer)
        : m_timeout(std::move(timeout))
        , m_on_peer(std::move(on_peer))
    {
    }
    ~Socket() override { Close(); }

    void connect(const vmime::string &address, const vmime::port_t port) override
    {
        // Drops any earlier descriptor, so a reconnect starts without one.
        Close();
        // The one lookup of the connection: the address it gives is the one connected to and checked.
        int status = 0;
        Name_Lookup lookup(address, std::to_string(port));
        const addrinfo *found = lookup.Wait(status, [this] { Check_Time_Out(); });
        // A lookup failure gets the "EAI: " prefix that the error texts recognise.
        if (status != 0 || !found)
            throw vmime::exceptions::connection_error("EAI: " + std::string(::gai_strerror(status)));
        // ECONNREFUSED is reported when the list gives no address; otherwise the errno of the last
        // failed attempt is reported, because each failed Try_Connect closes its descriptor and
        // the loop stops at the first success.
        int error = ECONNREFUSED;
        for (const addrinfo *a = found; a && m_fd < 0; a = a->ai_next)
            error = Try_Connect(*a);
        if (m_fd < 0)
            Throw_Error(error);
        // TCP_NODELAY turns off Nagle's delay, so a short command is sent without waiting for the
        // previous one to be acknowledged.
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0) {
            const int peer_error = errno;
            Close();
            Throw_Error(peer_error);
        }
        // If inet_ntop fails, the peer address stays an empty string.
        char text[INET6_ADDRSTRLEN] = "";
        const void *raw = peer.ss_family == AF_INET6
                              ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_addr)
                              : static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(&peer)->sin_addr);
        ::inet_ntop(peer.ss_family, raw, text, sizeof text);
        m_peer_address = text;
        m_peer_name = address;
        // Runs before connect returns, so the TLS requirement is settled before the caller sends
        // or reads anything.
        if (m_on_peer)
            m_on_peer(Is_Loopback(peer));
    }
    void disconnect() override { Close(); }
    bool isConnected() const override { return m_fd >= 0; }
    // Both return false after roughly msecs plus one step without the event.
    bool waitForRead(const int msecs) override { return Wait(POLLIN, msecs); }
    bool waitForWrite(const int msecs) override { return Wait(POLLOUT, msecs); }

    void receive(vmime::string &buffer) override
    {
        // A 64 KiB stack buffer; a single receive returns at most that much.
        byte_t bytes[65536];
        const size_t size = receiveRaw(bytes, sizeof bytes);
        buffer.assign(reinterpret_cast<const char *>(bytes), size);
    }
    size_t receiveRaw(byte_t *const buffer, const size_t count) override
    {
        // A zero return with STATUS_WOULDBLOCK set tells vmime to call again; each empty wait of
        // about 50 ms also checks the time-out handler.
        m_status &= ~STATUS_WOULDBLOCK;
        if (!Wait(POLLIN, 50)) {
            m_status |= STATUS_WOULDBLOCK;
            return 0;
        }
        const ssize_t got = ::recv(m_fd, buffer, count, 0);
        // recv returning 0 is an orderly close by the peer, reported as ENOTCONN so it reads as a
        // broken connection.
        if (got == 0)
            Throw_Error(ENOTCONN); // the server hung up
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                Throw_Error(errno);
            Check_Time_Out();
            m_status |= STATUS_WOULDBLOCK;
            return 0;
        }
        // Any byte received restarts the handler's idle time-out.
        Reset_Time_Out();
        Acknowledge_Now();
        return size_t(got);
    }
    void send(const vmime::string &buffer) override
    {
        sendRaw(reinterpret_cast<const byte_t *>(buffer.data()), buffer.size());
    }
    void send(const char *text) override { sendRaw(reinterpret_cast<const byte_t *>(text), std::strlen(text)); }
    void sendRaw(const byte_t *buffer, const size_t count) override
    {
        m_status &= ~STATUS_WOULDBLOCK;
        // Loops until every byte is sent. When nothing goes out, it waits up to about 50 ms for
        // the socket to become writable, and sendRawNonBlocking and Wait check the time-out
        // handler on each pass.
        for (size_t sent = 0; sent < count;) {
            const size_t now = sendRawNonBlocking(buffer + sent, count - sent);
            if (now == 0)
                Wait(POLLOUT, 50);
            sent += now;
        }
        m_status &= ~STATUS_WOULDBLOCK;
    }
    size_t sendRawNonBlocking(const byte_t *buffer, const size_t count) override
    {
        m_status &= ~STATUS_WOULDBLOCK;
        if (m_fd < 0)
            Throw_Error(ENOTCONN);
        // MSG_NOSIGNAL makes a write to a closed peer return EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(m_fd, buffer, count, MSG_NOSIGNAL);
        if (sent <= 0) {
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                Throw_Error(errno);
            Check_Time_Out();
            m_status |= STATUS_WOULDBLOCK;
            return 0;
        }
        Reset_Time_Out();
        return size_t(sent);
    }
    size_t getBlockSize() const override { return 16384; }
    unsigned int getStatus() const override { return m_status; }
    const vmime::string getPeerName() const override { return m_peer_name; }
    const vmime::string getPeerAddress() const override { return m_peer_address; }
    std::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return m_timeout; }
    void setTracer(std::shared_ptr<vmime::net::tracer> tracer) override { m_tracer = std::move(tracer); }
    std::shared_ptr<vmime::net::tracer> getTracer() override { return m_tracer; }

private:
    /** Connects to one address without blocking past the time-out handler; 0 or the errno. */
    int Try_Connect(const addrinfo &address)
    {
        // Non-blocking, so connect returns EINPROGRESS instead of blocking past a cancel;
        // SOCK_CLOEXEC keeps the descriptor out of child processes.
        m_fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
        if (m_fd < 0)
            return errno;
        if (::connect(m_fd, address.ai_addr, address.ai_addrlen) == 0)
            return 0;
        int error = errno;
        if (error == EINPROGRESS) {
            try {
                // If the time-out handler throws, the half-open descriptor is closed first, so
                // m_fd is -1 afterwards.
                while (!Wait(POLLOUT, 50)) {
                }
            } catch (...) {
                Close();
                throw;
            }
            socklen_t length = sizeof error;
            // SO_ERROR holds the outcome of the pending connect: 0 on success, otherwise the errno
            // of the failure.
            if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
        if (error != 0)
            Close();
        return error;
    }

    /**
     * Acknowledges what was read at once instead of after the delayed-ACK pause (40 ms): a server
     * that answers pipelined commands one write each holds every answer after the first until then.
     * The kernel drops back to delayed ACKs by itself, so this is set after every read.
     */
    void Acknowledge_Now()
    {
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    /** Polls in 10 ms steps for up to msecs, checking the time-out handler (a cancel) between them. */
    bool Wait(short events, int msecs)
    {
        if (m_fd < 0)
            Throw_Error(ENOTCONN);
        // waited runs 0, 10, … up to msecs inclusive: msecs 50 gives six 10 ms polls, and msecs 0
        // gives one.
        for (int waited = 0; waited <= msecs; waited += 10) {
            pollfd descriptor {m_fd, events, 0};
            const int ready = ::poll(&descriptor, 1, 10);
            // An interrupted poll counts as a step with nothing ready.
            if (ready < 0 && errno != EINTR && errno != EAGAIN)
                Throw_Error(errno);
            if (ready > 0)
                return true; // readable, writable, or an error that the next call reports
            Check_Time_Out();
        }
        return false;
    }
    void Check_Time_Out()
    {
        // A handler that reports a time-out and does not extend it ends the operation with
        // operation_timed_out; Timeout_Handler never extends, so it always ends here.
        if (m_timeout && m_timeout->isTimeOut()) {
            if (!m_timeout->handleTimeOut())
                throw vmime::exceptions::operation_timed_out();
            m_timeout->resetTimeOut();
        }
    }
    void Reset_Time_Out()
    {
        if (m_timeout)
            m_timeout->resetTimeOut();
    }
    void Close()
    {
        // Safe to call repeatedly: m_fd goes to -1 and nothing is closed twice.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    // Only STATUS_WOULDBLOCK is ever set in these bits.
    unsigned int m_status = 0;
    std::shared_ptr<vmime::net::timeoutHandler> m_timeout;
    Mail_Socket::Peer_Check m_on_peer;
    std::shared_ptr<vmime::net::tracer> m_tracer;
    vmime::string m_peer_name, m_peer_address;
};

class Factory_Impl final : public vmime::net::socketFactory
{
public:
    explicit Factory_Impl(Mail_Socket::Peer_Check on_peer)
        : m_on_peer(std::move(on_peer))
    {
    }
    // A socket without a handler never times out: Check_Time_Out and Reset_Time_Out do nothing on
    // null.
    std::shared_ptr<vmime::net::socket> create() override { return create(nullptr); }
    std::shared_ptr<vmime::net::socket> create(std::shared_ptr<vmime::net::timeoutHandler> timeout) override
    {
        return std::make_shared<Socket>(std::move(timeout), m_on_peer);
    }

private:
    Mail_Socket::Peer_Check m_on_peer;
};

} // namespace

std::shared_ptr<vmime::net::socketFactory> Mail_Socket::Factory(Peer_Check on_peer)
{
    return std::make_shared<Factory_Impl>(std::move(on_peer));
}
