#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <string>

// A real HTTP server on 127.0.0.1 (web_server.py) serving a folder of the test's own; "/hang"
// never answers and "/endless" never ends.
class Local_Web_Server
{
public:
    Local_Web_Server();
    ~Local_Web_Server();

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
};
