#pragma once

// Reads POP3 answers straight from the session's socket, so that several requests can be under
// way at once (answers of pipelined requests arrive back to back). Not part of the platform
// interface.
#include <vmime/net/socket.hpp>
#include <vmime/net/timeoutHandler.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class Pop3_Reader
{
public:
    Pop3_Reader(std::shared_ptr<vmime::net::socket> socket, std::shared_ptr<vmime::net::timeoutHandler> timeout);

    /** Sends request lines as they are (each ending in CRLF). */
    void Send(const std::string &lines);

    /** The next status line without its line end; true for "+OK". */
    bool Read_Status(std::string &line);

    /** What becomes of data beyond the limit: read and dropped, or the read fails (Too_Large). */
    enum class Excess { Drop, Fail };
    struct Too_Large : std::runtime_error
    {
        Too_Large()
            : std::runtime_error("the mail is larger than this program accepts")
        {
        }
    };
    /**
     * The data of a multi-line answer after its status line, with the dot-stuffing undone and
     * without the closing "."; on_received hears of every chunk that came from the server.
     */
    void Read_Data(std::string &data, size_t limit, Excess excess,
                   const std::function<void(size_t received)> &on_received = {});

private:
    /** Reads more from the socket into the buffer (waiting, within the time-out). */
    void Fill();
    /** The next line with its line end; empty when the buffer holds no whole line yet. */
    bool Next_Line(std::string_view &line);

    std::shared_ptr<vmime::net::socket> m_socket;
    std::shared_ptr<vmime::net::timeoutHandler> m_timeout;
    std::string m_buffer;
    size_t m_at = 0;
    std::function<void(size_t)> m_on_received;
};
