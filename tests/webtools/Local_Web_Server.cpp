/*
 * Starts web_server.py through Python_Helper on a www folder inside its own temporary directory.
 * Put writes files under www, Requests reads requests.log from the directory's root, and the
 * destructor kills the process and waits for it to end.
 */
#include "Local_Web_Server.h"

#include "Python_Helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Local_Web_Server::Local_Web_Server()
{
    QDir(m_root.path()).mkpath("www");
    const auto port = Python_Helper::Start(
        m_process, {QStringLiteral(ZANTO_SOURCE_DIR "/tests/webtools/web_server.py"), m_root.filePath("www")},
        &m_error);
    // Without a port, Base() stays empty and Start_Error() holds the reason Start gave.
    if (port)
        m_base = "http://127.0.0.1:" + *port;
}

Local_Web_Server::~Local_Web_Server()
{
    m_process.kill();
    m_process.waitForFinished();
}

void Local_Web_Server::Put(const std::string &path, const std::string &bytes) const
{
    // Nested paths work because the folders are made first; a file that fails to open is silently
    // not written.
    const QString file = m_root.filePath("www/" + QString::fromStdString(path));
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes.data(), qint64(bytes.size()));
}

std::string Local_Web_Server::Requests() const
{
    QFile log(m_root.filePath("requests.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
}
