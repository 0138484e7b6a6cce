/*
 * Reads POP3 answers from a vmime socket into one growing buffer, hands out status lines and
 * dot-unstuffed multi-line data, and enforces a minimum transfer pace on top of the socket's
 * time-out. Read_Status and Read_Data take whole lines from the buffer with Next_Line and call
 * Fill when none is complete. Fill receives a chunk, or waits in 100 ms steps while checking the
 * pace. The pace floor is a process-wide pair of atomics that each reader copies when it is made.
 * The pace window spans answers but leaves out the wait for an answer's first byte.
 */
#include "platform/mail/Pop3_Reader.h"

#include <vmime/exception.hpp>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Each Fill asks the socket for up to this many bytes. Read_Data also uses this size to decide
// when a line with no end yet is taken in parts.
const size_t Chunk_Bytes = 256 * 1024;
// Read_Status fails when a status line still has no line end after this many unread bytes.
const size_t Max_Status_Line = 64 * 1024;
// How long one wait for data lasts before the pace is looked at again.
const int Wait_Step_Ms = 100;

// These are atomics so Set_Slowest_Answer may run on any thread while readers are being made. They
// start from Pace's defaults.
std::atomic<long long> g_slowest_bytes_per_second {Pop3_Reader::Pace().bytes_per_second};
std::atomic<long long> g_slowest_window_ms {Pop3_Reader::Pace().window_ms};

} // namespace

// Readers already made keep the pace they copied in their constructor.
void Pop3_Reader::Set_Slowest_Answer(Pace pace)
{
    g_slowest_bytes_per_second = pace.bytes_per_second;
    g_slowest_window_ms = pace.window_ms;
}

// The window is rounded up to whole seconds: with the default pace (1024 B/s over 60000 ms) the
// text shows 60 seconds and 61440 bytes.
Pop3_Reader::Too_Slow::Too_Slow(const Pace &pace)
    : std::runtime_error("服务器传送数据过慢(" + std::to_string((pace.window_ms + 999) / 1000) + " 秒内不到 " +
                         std::to_string(pace.bytes_per_second * pace.window_ms / 1000) + " 字节),读取已中止")
{
}

Pop3_Reader::Pace Pop3_Reader::Slowest_Answer()
{
    return {g_slowest_bytes_per_second.load(), g_slowest_window_ms.load()};
}

// The limit is shown in whole MiB, truncated: 52428800 shows as 50, and a limit under 1 MiB shows
// as 0.
Pop3_Reader::Too_Large::Too_Large(size_t limit)
    : std::runtime_error("邮件超过了本程序可以接收的大小(" + std::to_string(limit / (1024 * 1024)) + " MB),读取已中止")
{
}

Pop3_Reader::Pop3_Reader(std::shared_ptr<vmime::net::socket> socket,
                         std::shared_ptr<vmime::net::timeoutHandler> timeout)
    : m_socket(std::move(socket))
    , m_timeout(std::move(timeout))
    , m_pace(Slowest_Answer())
{
    // Starts the time-out clock when the reader is made.
    if (m_timeout)
        m_timeout->resetTimeOut();
}

void Pop3_Reader::Send(const std::string &lines) { m_socket->send(lines); }

void Pop3_Reader::Fill()
{
    // A window that has ended with too few bytes throws Too_Slow here, before any socket call.
    Check_Pace();                                  // more is needed: the answer is not complete yet
    // The buffer is compacted only once at least half of it has been read, so bytes are not moved
    // on every Fill. Compacting invalidates any string_view that Next_Line handed out earlier.
    if (m_at > 0 && m_at >= m_buffer.size() / 2) { // keep the unread part at the front
        m_buffer.erase(0, m_at);
        m_at = 0;
    }
    const size_t old_size = m_buffer.size();
    // The buffer grows by a chunk so that receiveRaw can write straight into it. Every exit
    // shrinks it back to old_size plus whatever arrived.
    m_buffer.resize(old_size + Chunk_Bytes);
    for (;;) {
        // A time-out that the handler does not extend ends the read. The buffer is restored first,
        // so its unread bytes stay valid.
        if (m_timeout && m_timeout->isTimeOut() && !m_timeout->handleTimeOut()) {
            m_buffer.resize(old_size);
            throw vmime::exceptions::operation_timed_out();
        }
        size_t received = 0;
        try {
            received = m_socket->receiveRaw(reinterpret_cast<vmime::byte_t *>(&m_buffer[old_size]), Chunk_Bytes);
        } catch (...) {
            m_buffer.resize(old_size);
            throw;
        }
        if (received > 0) {
            m_buffer.resize(old_size + received);
            if (m_timeout)
                m_timeout->resetTimeOut();
            const auto now = std::chrono::steady_clock::now();
            // The first byte ever received starts the pace window. A later answer's first byte
            // moves the window start forward by the time spent waiting for the server to begin, so
            // that wait does not count against the pace.
            if (!m_window_start)
                m_window_start = now;
            else if (m_awaiting_answer_since)
                *m_window_start += now - *m_awaiting_answer_since;
            m_awaiting_answer_since.reset();
            m_window_bytes += static_cast<long long>(received);
            if (m_on_received)
                m_on_received(received);
            return;
        }
        // Nothing arrived: the pace is checked during every wait step, so a server that goes
        // silent mid-answer fails soon after its window ends.
        try {
            Check_Pace();
        } catch (...) {
            m_buffer.resize(old_size);
            throw;
        }
        // A TLS socket may need to write before it can read, so the reader waits for whichever the
        // socket reports.
        if (m_socket->getStatus() & vmime::net::socket::STATUS_WANT_WRITE)
            m_socket->waitForWrite(Wait_Step_Ms);
        else
            m_socket->waitForRead(Wait_Step_Ms);
    }
}

void Pop3_Reader::Check_Pace()
{
    // There is no check before the first byte, while the server has yet to begin an answer, or
    // when the floor is off.
    if (!m_window_start || m_awaiting_answer_since || m_pace.window_ms <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - *m_window_start < std::chrono::milliseconds(m_pace.window_ms))
        return;
    // The comparison is done in bytes times milliseconds, which avoids a division. With the
    // default pace a window needs 61440 bytes; 61439 throws.
    if (m_window_bytes * 1000 < m_pace.bytes_per_second * m_pace.window_ms)
        throw Too_Slow(m_pace);
    // A window that met the floor starts the next window now, with its byte count reset.
    m_window_start = now;
    m_window_bytes = 0;
}

bool Pop3_Reader::Next_Line(std::string_view &line)
{
    const char *start = m_buffer.data() + m_at;
    const auto *end = static_cast<const char *>(std::memchr(start, '\n', m_buffer.size() - m_at));
    if (!end)
        return false;
    line = std::string_view(start, size_t(end - start) + 1);
    m_at += line.size();
    return true;
}

bool Pop3_Reader::Read_Status(std::string &line)
{
    // An empty buffer means this answer's first byte has not come yet, so the wait is marked for
    // Check_Pace and Fill to leave out. When pipelined bytes are already buffered, no wait is
    // marked.
    if (m_at == m_buffer.size())
        m_awaiting_answer_since = std::chrono::steady_clock::now();
    std::string_view view;
    while (!Next_Line(view)) {
        if (m_buffer.size() - m_at > Max_Status_Line)
            throw std::runtime_error("the POP3 server sent an overlong answer line");
        Fill();
    }
    line.assign(view);
    // Strips CRLF or a bare LF. Only the first three bytes are compared, case-sensitively, so
    // "+OKAY" also counts as +OK.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line.compare(0, 3, "+OK") == 0;
}

void Pop3_Reader::Read_Data(std::string &data, size_t limit, Excess excess,
                            const std::function<void(size_t)> &on_received)
{
    // Fill reports each chunk through m_on_received. The Forget guard clears the callback on every
    // exit, including a throw, so later reads report nothing.
    m_on_received = on_received;
    struct Forget
    {
        std::function<void(size_t)> &callback;
        ~Forget() { callback = nullptr; }
    } forget {m_on_received};
    // The buffered bytes may also hold later pipelined answers; they are reported here all the
    // same.
    if (m_on_received && m_buffer.size() > m_at)
        m_on_received(m_buffer.size() - m_at); // data that came with the status line
    // With Excess::Drop, bytes past the limit are discarded but reading goes on to the closing
    // dot, which keeps the connection in step. Example: limit 10 with 8 bytes kept; a 5-byte line
    // adds only 2.
    auto keep = [&](std::string_view bytes) {
        if (data.size() + bytes.size() > limit) {
            if (excess == Excess::Fail)
                throw Too_Large(limit);
            bytes = bytes.substr(0, limit - std::min(limit, data.size()));
        }
        data.append(bytes);
    };
    bool mid_line = false; // part of the current line was already taken
    for (std::string_view line;;) {
        while (!Next_Line(line)) {
            // A partial line longer than a chunk is moved into data so the buffer stays near one
            // chunk. mid_line records that the line's start, where the dot checks apply, has
            // already been taken.
            if (m_buffer.size() - m_at > Chunk_Bytes) {
                // A line longer than a chunk: take its bytes now rather than holding them all.
                std::string_view part(m_buffer.data() + m_at, m_buffer.size() - m_at);
                m_at = m_buffer.size();
                if (!mid_line && part.front() == '.')
                    part.remove_prefix(1);
                keep(part);
                mid_line = true;
            }
            Fill();
        }
        // The terminator and dot-stuffing checks apply only at a line's start, so "..\r\n" goes
        // into data as ".\r\n".
        if (!mid_line) {
            if (line == ".\r\n" || line == ".\n")
                return;
            if (line.front() == '.')
                line.remove_prefix(1);
        }
        keep(line);
        mid_line = false;
    }
}
