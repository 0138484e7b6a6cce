/*
 * Loads the settings of the running test mail servers from a KEY=value file named by
 * $ZANTO_MAIL_SERVERS, and adds helpers that drive the servers' own tools. Load parses that file,
 * registers the implicit-TLS ports and, on request, trusts the certificate file. Servers() keeps
 * one trusted copy for the whole process, while Untrusted_Servers() parses the file again on every
 * call. Empty_Mailbox, Wait_For_Count and Wait_For_Empty_Queue act on the server side or poll it,
 * using the paths and ports loaded here.
 */
#include "Mail_Servers.h"

#include "platform/mail/Mail.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace {

std::map<std::string, std::string> Read_Environment_File(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no mail server environment file " + path + " (run the mail_servers_start test)");
    std::map<std::string, std::string> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int equals = line.indexOf('=');
        // indexOf gives -1 when there is no '=' and 0 for a line starting with '='; both lines are
        // skipped, so no entry ever has an empty key.
        if (equals > 0)
            values[line.left(equals).toStdString()] = line.mid(equals + 1).trimmed().toStdString();
    }
    return values;
}

// A key missing from the file reads as "" through operator[], and std::stoi then throws
// std::invalid_argument for that port.
Mail_Servers Load(bool trust)
{
    const char *file = std::getenv("ZANTO_MAIL_SERVERS");
    if (!file)
        throw std::runtime_error("ZANTO_MAIL_SERVERS is not set");
    auto values = Read_Environment_File(file);
    Mail_Servers servers;
    servers.host = values["ZANTO_MAIL_HOST"];
    servers.smtp_port = std::stoi(values["ZANTO_MAIL_SMTP_PORT"]);
    servers.smtps_port = std::stoi(values["ZANTO_MAIL_SMTPS_PORT"]);
    servers.smtp_idle_port = std::stoi(values["ZANTO_MAIL_SMTP_IDLE_PORT"]);
    servers.pop3_port = std::stoi(values["ZANTO_MAIL_POP3_PORT"]);
    servers.pop3s_port = std::stoi(values["ZANTO_MAIL_POP3S_PORT"]);
    servers.domain = values["ZANTO_MAIL_DOMAIN"];
    servers.user = values["ZANTO_MAIL_USER"];
    servers.bench_user = values["ZANTO_MAIL_BENCH_USER"];
    servers.password = values["ZANTO_MAIL_PASSWORD"];
    servers.dovecot_conf = values["ZANTO_MAIL_DOVECOT_CONF"];
    servers.postfix_dir = values["ZANTO_MAIL_POSTFIX_DIR"];
    servers.root = values["ZANTO_MAIL_ROOT"];
    // The ports are registered for both the trusted and the untrusted load; only the certificate
    // trust depends on trust.
    Mail_Tls::Add_Implicit_Tls_Ports(servers.pop3s_port, servers.smtps_port);
    if (trust && !Mail_Tls::Trust_Certificate_File(values["ZANTO_MAIL_CA"]))
        throw std::runtime_error("the test certificate could not be read");
    return servers;
}

} // namespace

const Mail_Servers &Servers()
{
    // A function-local static is initialised once. If Load throws, it stays uninitialised and the
    // next call tries again.
    static const Mail_Servers servers = Load(true);
    return servers;
}

Mail_Servers Untrusted_Servers() { return Load(false); }

void Mail_Servers::Empty_Mailbox(const std::string &mailbox_user) const
{
    // execute blocks until doveadm exits, and its exit code is ignored.
    QProcess::execute("doveadm", {"-c", QString::fromStdString(dovecot_conf), "expunge", "-u",
                                  QString::fromStdString(mailbox_user), "mailbox", "INBOX", "all"});
}

int Mail_Servers::Wait_For_Count(const std::string &mailbox_user, int count) const
{
    // Stays -1 when no attempt both logged in and read STAT.
    int found = -1;
    // Up to 100 attempts with a 100 ms pause, each on a fresh session. A larger count also ends
    // the wait: if count is 3 and STAT reports 4, the result is 4.
    for (int attempt = 0; attempt < 100; ++attempt) {
        long long size = 0;
        Pop3::Session pop3;
        if (pop3.Login(host, pop3_port, mailbox_user, password, 10000) && pop3.Status(found, size) && found >= count)
            return found;
        QThread::msleep(100);
    }
    return found;
}

bool Mail_Servers::Wait_For_Empty_Queue() const
{
    // Up to 300 attempts, 100 ms apart, each waiting at most 10 s for postqueue; only this exact
    // text in its output counts as empty.
    for (int attempt = 0; attempt < 300; ++attempt) {
        QProcess queue;
        queue.start("postqueue", {"-c", QString::fromStdString(postfix_dir), "-p"});
        if (queue.waitForFinished(10000) && queue.readAllStandardOutput().contains("Mail queue is empty"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

int Unused_Port()
{
    // Binding to port 0 lets the kernel pick a free port, getsockname reads it back, and the close
    // leaves that port with no listener.
    const int socket_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(socket_fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(socket_fd); // bound, never listening, and closed: nothing answers there
    return ntohs(address.sin_port);
}
