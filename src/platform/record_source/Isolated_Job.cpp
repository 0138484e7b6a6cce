/*
 * Runs a job that writes length-prefixed texts into a pipe, and hands each complete text to a
 * receiver as it arrives. Write frames one text, and Text_Splitter on the reading side cuts the
 * pipe bytes back into texts across read boundaries. In the normal build the job runs in a forked
 * child, whose silence and exit status are watched. With ZANTO_IN_PROCESS_JOBS it runs on a thread
 * of this process and is never timed out or killed.
 */
#include "platform/record_source/Isolated_Job.h"

#include "platform/core/Files.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

#if !defined(ZANTO_IN_PROCESS_JOBS)
// Runs only in the forked child. _exit skips the exit handlers and static destructors copied from
// the parent, and turns the job's answer into exit status 0 or 1 for the parent's WEXITSTATUS
// check.
[[noreturn]] void Run_Child(const std::function<bool(int fd)> &job, int fd)
{
    // If /dev/null cannot be opened, the child keeps the standard error it inherited.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
    ::_exit(job(fd) ? 0 : 1);
}
#endif

// Splits the byte stream into texts; false when the receiver refuses one.
class Text_Splitter
{
public:
    explicit Text_Splitter(const std::function<bool(std::string &&)> &receive)
        : m_receive(receive)
    {
    }

    bool Add(const char *data, size_t size)
    {
        m_buffer.append(data, size);
        size_t used = 0;
        // Each frame is a 4-byte length, low byte first, then that many bytes: 05 00 00 00 h e l l
        // o yields "hello". A frame not yet wholly read stays in m_buffer until the next Add.
        while (m_buffer.size() - used >= 4) {
            const auto *head = reinterpret_cast<const unsigned char *>(m_buffer.data() + used);
            const size_t length =
                size_t(head[0]) | size_t(head[1]) << 8 | size_t(head[2]) << 16 | size_t(head[3]) << 24;
            if (m_buffer.size() - used - 4 < length)
                break;
            if (!m_receive(m_buffer.substr(used + 4, length)))
                return false;
            used += 4 + length;
        }
        m_buffer.erase(0, used);
        return true;
    }

    // Bytes left over at the end of the stream mean the last text arrived cut short.
    bool Complete() const { return m_buffer.empty(); }

private:
    // This is a reference, so the receiver must outlive the splitter, as the Run locals do.
    const std::function<bool(std::string &&)> &m_receive;
    std::string m_buffer;
};

} // namespace

namespace Isolated_Job {

bool Write(int fd, std::string_view text)
{
    const auto length = std::uint32_t(text.size());
    const unsigned char head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                   static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    return Files::Write_All(fd, std::string_view(reinterpret_cast<const char *>(head), 4)) &&
           Files::Write_All(fd, text);
}

#if defined(ZANTO_IN_PROCESS_JOBS)

// The fuzzing build runs the job on a thread of this process instead of a child, so that the
// fuzzer sees the code the job reaches (and its crashes and hangs).
bool Run(const std::function<bool(int fd)> &job, const std::function<bool(std::string &&text)> &receive, int)
{
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return false;
    bool done = false;
    std::thread worker([&] {
        // done is read only after join, so the thread's write is visible.
        done = job(pipe_fds[1]);
        ::close(pipe_fds[1]);
    });
    Text_Splitter splitter(receive);
    bool taken = true;
    char chunk[65536];
    // Reading ends at end of file, which comes once the worker closes the write end.
    for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        taken = taken && splitter.Add(chunk, size_t(n)); // drained on after a refusal, so the job ends
    }
    worker.join();
    ::close(pipe_fds[0]);
    return done && taken && splitter.Complete();
}

#else

bool Run(const std::function<bool(int fd)> &job, const std::function<bool(std::string &&text)> &receive, int idle_ms)
{
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return false;
    // The parent must close its own copy of the write end, or read would never see end of file
    // while the parent still holds it open.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        Run_Child(job, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    if (child < 0) {
        ::close(pipe_fds[0]);
        return false;
    }

    Text_Splitter splitter(receive);
    bool taken = true;
    char chunk[65536];
    for (;;) {
        pollfd wait_for {pipe_fds[0], POLLIN, 0};
        // idle_ms limits silence, not total time: a child that keeps writing is never timed out.
        int ready = ::poll(&wait_for, 1, idle_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            taken = false; // silent too long: an endless loop
            break;
        }
        ssize_t n = ::read(pipe_fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!splitter.Add(chunk, size_t(n))) {
            taken = false;
            break;
        }
    }
    ::close(pipe_fds[0]);
    // Both a timed-out child and a refused child are killed here. A child that finished on its own
    // is not.
    if (!taken)
        ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped in every case, so no zombie is left behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs every text taken, no partial frame left over, and a normal exit with status 0.
    return taken && splitter.Complete() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

} // namespace Isolated_Job
