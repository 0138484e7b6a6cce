// The program's side of the picture helper: starts it when a picture is wanted, sends it one
// picture at a time and, while it waits for the answer, watches the processor time the helper
// spends on it. A helper that spends more than the picture's limit allows is ended (the next
// picture starts another), and so is one left idle. The clock ends only a helper that blocks or
// gets no processor for far longer: on a busy machine a decode waits long for a processor, and
// an ordinary picture must still be shown there.
#include "platform/picture/Picture_Helper.h"

#include "platform/core/Program.h"

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const char Helper_Name[] = "zanto-picture";
/** How long the helper may take to start (a busy machine, a cold disk); its decodes are timed apart. */
constexpr int Start_Ms = 30000;
/** A helper that has had nothing to do for this long is ended; the next picture starts another. */
constexpr int Idle_End_Ms = 10000;
/** How often the processor time a decode has spent is looked at while the program waits. */
constexpr int Watch_Ms = 20;
/** The clock ends a decode after this many times its processor time, and never sooner than Least_Clock_Ms. */
constexpr long long Clock_Times = 10;
constexpr long long Least_Clock_Ms = 10000;

enum class Outcome {
    Answered, // the answer came whole
    Ended,    // the helper passed a limit, or died, while decoding
    Gone,     // the helper had ended itself while idle, before it took the request
    Stopped,  // the decode was given up
};

/** How long on the clock a decode may take: only a helper that blocks or gets no processor takes so long. */
long long Clock_Ms(const Picture::Limits &limits)
{
    return std::max(Least_Clock_Ms, Clock_Times * limits.processor_ms);
}

class Helper
{
public:
    Helper()
        : m_idle_watch(&Helper::Watch_Idle, this)
    {
    }

    /** One decode; retried once in a new helper when the last one had ended itself while idle. */
    QImage Decode(std::string_view bytes, int size, const Picture::Limits &limits,
                  std::optional<Picture::Ended_By> &ended, const std::atomic<bool> *stop)
    {
        std::lock_guard lock(m_mutex);
        m_last_use = Clock::now();
        m_wake.notify_all();
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_ended_by = Picture::Ended_By::Helper_Lost;
            if (m_pid < 0 && !Start())
                break;
            QImage image;
            const Outcome outcome = Exchange(bytes, size, limits, stop, image);
            if (outcome == Outcome::Answered)
                return image;
            Stop();
            if (outcome == Outcome::Stopped)
                return {};
            if (outcome == Outcome::Ended)
                break;
        }
        ended = m_ended_by;
        return {};
    }

private:
    /** Ends the helper once it has had nothing to do for a while (it holds some megabytes). */
    void Watch_Idle()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_pid < 0) {
                m_wake.wait(lock);
                continue;
            }
            const Clock::time_point idle_from = m_last_use + std::chrono::milliseconds(Idle_End_Ms);
            if (m_wake.wait_until(lock, idle_from) == std::cv_status::timeout && Clock::now() >= idle_from)
                Stop();
        }
    }

    enum class Received {
        Whole,
        Spent,   // the helper spent the processor time it may
        Stopped, // the decode was given up
        Late,    // the clock's deadline passed
        Closed,  // the helper is gone
    };

    /** When a wait ends: at a time on the clock, and when the helper's processor time reaches an amount. */
    struct Deadline
    {
        Clock::time_point clock;
        long long processor_ms = -1; // none when negative
        const std::atomic<bool> *stop = nullptr;
    };

    bool Start()
    {
        const std::string path = Program::Beside_Executable(Helper_Name);
        int ends[2];
        if (path.empty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        // A decoder's warnings (a damaged file may cause thousands) go nowhere.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        std::string name = Helper_Name;
        char *arguments[] = {name.data(), nullptr};
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        m_socket = ends[0];
        m_pid = failed == 0 ? pid : -1;
        char ready = 0;
        if (failed != 0 ||
            Receive(&ready, 1, {Clock::now() + std::chrono::milliseconds(Start_Ms)}) != Received::Whole ||
            ready != Picture_Helper::Ready) {
            Stop();
            return false;
        }
        return true;
    }

    /** Ends the helper, if it still runs, and reaps it. */
    void Stop()
    {
        if (m_socket >= 0)
            close(m_socket);
        m_socket = -1;
        if (m_pid < 0)
            return;
        kill(m_pid, SIGKILL);
        Reap();
    }

    /** Waits for the helper to end; whether it ended itself normally (as it does when idle). */
    bool Reap()
    {
        int status = 0;
        pid_t reaped = -1;
        while ((reaped = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    /** The helper gone: Gone when it had ended itself while idle, before it took the request. */
    Outcome Closed()
    {
        if (m_socket >= 0)
            close(m_socket);
        m_socket = -1;
        return Reap() ? Outcome::Gone : Outcome::Ended;
    }

    Outcome Exchange(std::string_view bytes, int size, const Picture::Limits &limits, const std::atomic<bool> *stop,
                     QImage &image)
    {
        if (bytes.size() > Picture_Helper::Largest_Request)
            return Outcome::Answered; // no picture
        const Picture_Helper::Request request {
            uint64_t(bytes.size()), limits.largest_pixels, size,
            limits.largest_side,    limits.largest_frames, std::max(1, (limits.processor_ms + 999) / 1000),
            limits.address_space_mb};
        const long long spent_before = Program::Processor_Ms(m_pid);
        if (!Send(&request, sizeof request) || !Send(bytes.data(), bytes.size()))
            return Closed();
        const Deadline deadline {Clock::now() + std::chrono::milliseconds(Clock_Ms(limits)),
                                 spent_before < 0 ? -1 : spent_before + limits.processor_ms, stop};
        Picture_Helper::Answer answer {};
        const Received header = Receive(&answer, sizeof answer, deadline);
        if (header != Received::Whole)
            return Not_Answered(header);
        if (answer.width == 0 && answer.height == 0)
            return Outcome::Answered;
        if (!Picture::Within(QSize(answer.width, answer.height), limits))
            return Outcome::Ended;
        image = QImage(answer.width, answer.height, QImage::Format_ARGB32);
        if (image.isNull() || image.bytesPerLine() != qsizetype(answer.width) * 4) {
            image = QImage();
            return Outcome::Ended;
        }
        const Received pixels = Receive(image.bits(), size_t(image.sizeInBytes()), deadline);
        if (pixels != Received::Whole) {
            image = QImage();
            return Not_Answered(pixels);
        }
        return Outcome::Answered;
    }

    Outcome Not_Answered(Received received)
    {
        if (received == Received::Closed)
            return Closed();
        if (received == Received::Stopped)
            return Outcome::Stopped;
        m_ended_by = received == Received::Spent ? Picture::Ended_By::Processor_Time : Picture::Ended_By::Clock;
        return Outcome::Ended;
    }

    bool Send(const void *data, size_t size)
    {
        const char *at = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t sent = send(m_socket, at, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            at += sent;
            size -= size_t(sent);
        }
        return true;
    }

    /** Reads size bytes before the deadline. */
    Received Receive(void *data, size_t size, const Deadline &deadline)
    {
        char *at = static_cast<char *>(data);
        while (size > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline.clock - Clock::now()).count();
            if (left <= 0)
                return Received::Late;
            pollfd wait {m_socket, POLLIN, 0};
            const int ready = poll(&wait, 1, int(std::min<long long>(left, Watch_Ms)));
            if (ready < 0 && errno != EINTR)
                return Received::Closed;
            if (ready == 0 && deadline.stop && *deadline.stop)
                return Received::Stopped;
            if (ready == 0 && deadline.processor_ms >= 0 && Program::Processor_Ms(m_pid) >= deadline.processor_ms)
                return Received::Spent;
            if (ready <= 0)
                continue;
            const ssize_t got = recv(m_socket, at, size, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return Received::Closed;
            at += got;
            size -= size_t(got);
        }
        return Received::Whole;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // a decode
    Clock::time_point m_last_use;
    pid_t m_pid = -1;
    int m_socket = -1;
    Picture::Ended_By m_ended_by = Picture::Ended_By::Helper_Lost; // why the last decode was ended
    std::thread m_idle_watch;
};

/** The one helper of the process. Never destroyed: a worker thread may still be decoding while
 *  the process exits; the helper ends when its end of the socket closes. */
Helper &The_Helper()
{
    static Helper *const helper = new Helper;
    return *helper;
}

} // namespace

namespace Picture_Helper {

QImage Decode(std::string_view bytes, int size, const Picture::Limits &limits, std::optional<Picture::Ended_By> &ended,
              const std::atomic<bool> *stop)
{
    return The_Helper().Decode(bytes, size, limits, ended, stop);
}

} // namespace Picture_Helper
