#pragma once

// Reads POP3 answers straight from the session's socket, so that several requests can be under
// way at once (answers of pipelined requests arrive back to back). Not part of the platform
// interface.
#include <vmime/net/socket.hpp>
#include <vmime/net/timeoutHandler.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class Pop3_Reader
{
public:
    /** The slowest answer accepted: at least bytes_per_second on average over each window_ms. */
    struct Pace
    {
        long long bytes_per_second = 1024;
        long long window_ms = 60'000; // 0 or less: no floor
    };
    /** For every reader made from now on, in every session (and the operation budgets of both protocols). */
    static void Set_Slowest_Answer(Pace pace);
    static Pace Slowest_Answer();

    Pop3_Reader(std::shared_ptr<vmime::net::socket> socket, std::shared_ptr<vmime::net::timeoutHandler> timeout);

    /** Sends request lines as they are (each ending in CRLF). */
    void Send(const std::string &lines);

    /** The next status line without its line end; true for "+OK". It begins a new answer. */
    bool Read_Status(std::string &line);

    /** What becomes of data beyond the limit: read and dropped, or the read fails (Too_Large). */
    enum class Excess { Drop, Fail };
    /** An answer longer than the limit its reader accepts (what() is UTF-8). */
    struct Too_Large : std::runtime_error
    {
        explicit Too_Large(size_t limit);
    };
    /** An answer still incomplete that came slower than the slowest pace accepted (what() is UTF-8). */
    struct Too_Slow : std::runtime_error
    {
        explicit Too_Slow(const Pace &pace);
    };
    /**
     * The data of a multi-line answer after its status line, with the dot-stuffing undone and
     * without the closing "."; on_received hears of every chunk that came from the server.
     */
    void Read_Data(std::string &data, size_t limit, Excess excess,
                   const std::function<void(size_t received)> &on_received = {});

private:
    /** Reads more from the socket into the buffer (waiting, within the time-out and the pace). */
    void Fill();
    /** Fails the answer when its current window has ended with too few bytes; else may start the next. */
    void Check_Pace();
    /** The next line with its line end; empty when the buffer holds no whole line yet. */
    bool Next_Line(std::string_view &line);

    std::shared_ptr<vmime::net::socket> m_socket;
    std::shared_ptr<vmime::net::timeoutHandler> m_timeout;
    std::string m_buffer;
    size_t m_at = 0;
    std::function<void(size_t)> m_on_received;
    const Pace m_pace;
    // The pace is measured from the first byte on, across the answers this reader reads, so many
    // small answers that each drip add up; a wait for the first byte of an answer (the server's
    // turn, which the time-out governs) is left out.
    std::optional<std::chrono::steady_clock::time_point> m_window_start;
    long long m_window_bytes = 0;
    std::optional<std::chrono::steady_clock::time_point> m_awaiting_answer_since;
};
