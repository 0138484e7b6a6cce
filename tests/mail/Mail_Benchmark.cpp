// Figures of the mail layer on the loopback servers (not a test: it prints, it does not judge).
//   header reading of a 2,000-mail mailbox (STAT, one LIST, TOP n 0 each) beside Python's poplib
//   sending a 20 MB attachment: MB/s and peak memory
// Starts its own servers with tests/mail/mail_servers.sh and stops them at the end.
#include "Mail_Servers.h"
#include "Process_Memory.h"
#include "Python_Helper.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/mail/Mail.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The number of mails Fill_Mailbox writes and the count Our_Headers_Per_Second expects to read
// back; a shortfall only prints a warning.
const int Mail_Count = 2000;
// 20 MiB, that is 20 × 1024 × 1024 = 20971520 bytes. The printed rate and ratio divide by a
// literal 20, so they must change together with this value.
const qint64 Attachment_Bytes = 20LL * 1024 * 1024;

/** Writes the mails straight into the user's Maildir, as delivered mail lies there. */
void Fill_Mailbox(const Mail_Servers &servers, const std::string &user)
{
    // The Maildir lies at root/mail/<user>/Maildir, and new, cur and tmp are all created before
    // any file is written into new.
    const QString maildir = QString::fromStdString(servers.root) + "/mail/" + QString::fromStdString(user) + "/Maildir";
    for (const char *sub : {"new", "cur", "tmp"})
        QDir().mkpath(maildir + "/" + sub);
    // Every mail carries the same Subject, so it is encoded once here; the From name differs per
    // mail and is encoded inside the loop.
    const QByteArray subject =
        QByteArray::fromStdString("#:::$-Card-Orvanith-ZANTO-Soft:::#" + G("我的图片")).toBase64();
    for (int n = 1; n <= Mail_Count; ++n) {
        // The time part is 1700000000 + n and the M part is n, so mail 3 becomes
        // new/1700000003.M3P1...; each of the 2,000 names differs.
        QFile file(maildir + QString("/new/%1.M%2P1.zanto").arg(1700000000 + n).arg(n));
        file.open(QIODevice::WriteOnly);
        file.write("Return-Path: <" + QByteArray::fromStdString(servers.Address(user)) + ">\r\n");
        file.write("Date: Tue, 01 Jun 2021 10:30:00 +0800\r\n");
        file.write("From: =?GB18030?B?" + QByteArray::fromStdString(G("照片") + std::to_string(n) + ".jpg").toBase64() +
                   "?= <" + QByteArray::fromStdString(servers.Address(user)) + ">\r\n");
        file.write("Subject: =?GB18030?B?" + subject + "?=\r\n");
        file.write("Message-ID: <" + QByteArray::number(n) + "@zanto.test>\r\nMIME-Version: 1.0\r\n");
        file.write("Content-Type: text/plain; charset=GB18030\r\n\r\n");
        // An 800-byte body makes each full mail larger than the header part that TOP n 0 returns.
        file.write(QByteArray(800, 'x') + "\r\n");
    }
    // The whole user folder goes to mail:mail after writing; chown's exit code is not checked.
    QProcess::execute(
        "chown", {"-R", "mail:mail", QString::fromStdString(servers.root) + "/mail/" + QString::fromStdString(user)});
}

// Times the whole session, login included, and returns headers read per second. A failed login
// prints the error and returns 0.
double Our_Headers_Per_Second(const Mail_Servers &servers, const std::string &user)
{
    QElapsedTimer timer;
    timer.start();
    Pop3::Session pop3;
    std::string error;
    if (!pop3.Login(servers.host, servers.pop3_port, user, servers.password, 60000, &error)) {
        std::printf("login failed: %s\n", error.c_str());
        return 0;
    }
    int count = 0;
    long long total = 0;
    std::vector<long long> sizes;
    int listed = 0;
    // STAT gives the count that bounds the TOP loop. LIST of all sizes (-1) is sent once, as the
    // poplib script does, and its result is not used.
    pop3.Status(count, total);
    pop3.List_Sizes(-1, sizes, listed);
    int read = 0;
    // POP3 numbers mails from 1, and each header that comes back counts once.
    for (int n = 1; n <= count; ++n)
        read += pop3.Get_Header(n) ? 1 : 0;
    // The timer is read before Close, so QUIT is not in our time, while the poplib script's time
    // includes its quit.
    const double seconds = timer.elapsed() / 1000.0;
    pop3.Close();
    if (read != Mail_Count)
        std::printf("warning: read %d headers of %d\n", read, Mail_Count);
    // Example: 2,000 headers in 4.0 s give 500 mails/s.
    return read / seconds;
}

// Runs the same exchange in Python's poplib: STLS with the CA file, STAT, LIST, then TOP n 0 and a
// header parse for each mail. It returns the rate the script prints.
double Poplib_Headers_Per_Second(const Mail_Servers &servers, const std::string &user, const QString &ca)
{
    const QString script = R"(
import poplib, ssl, sys, time, email
host, port, user, password, ca = sys.argv[1:6]
start = time.monotonic()
pop = poplib.POP3(host, int(port))
pop.stls(context=ssl.create_default_context(cafile=ca))
pop.user(user); pop.pass_(password)
count, size = pop.stat()
pop.list()
for n in range(1, count + 1):
    lines = pop.top(n, 0)[1]
    email.message_from_bytes(b"\r\n".join(lines))
pop.quit()
print(count / (time.monotonic() - start))
)";
    QProcess python;
    python.start(Python_Helper::Interpreter(),
                 {"-c", script, QString::fromStdString(servers.host), QString::number(servers.pop3_port),
                  QString::fromStdString(user), QString::fromStdString(servers.password), ca});
    python.waitForFinished(300000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

// Builds a 20 MiB file of random bytes in a temporary folder, sends it once to this account, and
// prints the send rate and the peak memory the send added.
void Send_Attachment(const Mail_Servers &servers)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("attachment.bin");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        // 20971520 / 1048576 gives 20 blocks of 1 MiB, each refilled with new random bytes before
        // it is written.
        for (int mb = 0; mb < Attachment_Bytes / block.size(); ++mb) {
            for (char &c : block)
                c = char(QRandomGenerator::global()->bounded(256));
            file.write(block);
        }
    }
    Smtp::Session smtp;
    std::string error;
    if (!smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000, &error)) {
        std::printf("SMTP login failed: %s\n", error.c_str());
        return;
    }
    // The attachment is held by the session before Send_Mail. Clearing first leaves this file as
    // the only one.
    smtp.Clear_Attachments();
    smtp.Add_Attachment(Codec::From_Utf8(path.toStdString()));
    const std::string me = servers.Address();
    // The peak is reset after login and file building, so it covers only the send; before is the
    // resident size at that point.
    Process_Memory::Reset_Peak();
    const long before = Process_Memory::Resident_Kb();
    QElapsedTimer timer;
    timer.start();
    std::string result; // stays empty when the server took the mail
    smtp.Send_Mail("benchmark", "body", me, "bench<" + me + ">", me, &result);
    // Example: 2500 ms is 2.5 s, and 20 / 2.5 prints 8.0 MB/s.
    const double seconds = timer.elapsed() / 1000.0;
    const long peak = Process_Memory::Peak_Kb();
    if (!result.empty()) {
        std::printf("send failed: %s\n", result.c_str());
        return;
    }
    std::printf("SMTP send of a 20 MB attachment: %.1f MB/s (%.2f s)\n", 20.0 / seconds, seconds);
    std::printf("  peak resident memory during the send: %.1f MB above the %.1f MB before it (%.2fx the attachment)\n",
                (peak - before) / 1024.0, before / 1024.0, (peak - before) / 1024.0 / 20.0);
}

} // namespace

// Starts the servers, reads the CA path from their env file, runs the POP3 figures and then the
// SMTP send, and stops the servers.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir state;
    const QString env_file = state.filePath("servers.env");
    const QString script = QStringLiteral(ZANTO_SOURCE_DIR "/tests/mail/mail_servers.sh");
    qputenv("ZANTO_PYTHON", Python_Helper::Interpreter().toUtf8());
    // A nonzero exit from the start script ends the run with 1 before anything else is touched.
    if (QProcess::execute("bash", {script, "start", env_file}) != 0) {
        std::printf("the mail servers did not start\n");
        return 1;
    }
    // Set only after the start script has written the env file, and before Servers() is first
    // called.
    qputenv("ZANTO_MAIL_SERVERS", env_file.toUtf8());
    const Mail_Servers &servers = Servers();
    QString ca;
    QFile env(env_file);
    env.open(QIODevice::ReadOnly);
    // mid(14) drops the 14 characters of ZANTO_MAIL_CA=. Without such a line, ca stays empty.
    for (const QByteArray &line : env.readAll().split('\n'))
        if (line.startsWith("ZANTO_MAIL_CA="))
            ca = QString::fromUtf8(line.mid(14));

    Fill_Mailbox(servers, servers.bench_user);
    Our_Headers_Per_Second(servers, servers.bench_user); // warm-up: Dovecot indexes the new mails
    const double ours = Our_Headers_Per_Second(servers, servers.bench_user);
    // Runs after our timed pass, so both sides meet a mailbox the warm-up has already been
    // through.
    const double poplib = Poplib_Headers_Per_Second(servers, servers.bench_user, ca);
    // The ratio is poplib's rate over ours, so 0.50x means ours read twice as many headers per
    // second.
    std::printf("POP3 headers of %d mails (STAT, LIST, TOP n 0 each, STLS): %.0f mails/s; Python poplib: %.0f mails/s "
                "(%.2fx)\n",
                Mail_Count, ours, poplib, poplib > 0 ? poplib / ours : 0.0);
    Send_Attachment(servers);
    // The servers are stopped even when a figure above failed and printed an error.
    QProcess::execute("bash", {script, "stop", env_file});
    return 0;
}
