#include "Local_Web_Server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

Local_Web_Server::Local_Web_Server()
{
    QDir(m_root.path()).mkpath("www");
    m_process.start("python3",
                    {QStringLiteral(ZANTO_SOURCE_DIR "/tests/webtools/web_server.py"), m_root.filePath("www")});
    if (!m_process.waitForReadyRead(10000)) {
        ADD_FAILURE() << "the web server did not start";
        return;
    }
    m_base = "http://127.0.0.1:" + m_process.readLine().trimmed().toStdString();
}

Local_Web_Server::~Local_Web_Server()
{
    m_process.kill();
    m_process.waitForFinished();
}

void Local_Web_Server::Put(const std::string &path, const std::string &bytes) const
{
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
