#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <string>

// A real HTTP server on 127.0.0.1 (web_server.py) serving a folder of the test's own; "/hang"
// never answers and "/endless" never ends. A test checks Start_Error() first and stops when the
// server did not start.
class Local_Web_Server
{
public:
    Local_Web_Server();
    ~Local_Web_Server();

    /** "" once the server answers; otherwise why it did not start. */
    const std::string &Start_Error() const { return m_error; }
    /** "http://127.0.0.1:port" */
    std::string Base() const { return m_base; }
    /** Writes a file the server serves (path relative to its root). */
    void Put(const std::string &path, const std::string &bytes) const;
    /** The request lines received so far, raw. */
    std::string Requests() const;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    std::string m_base;
    std::string m_error;
};
