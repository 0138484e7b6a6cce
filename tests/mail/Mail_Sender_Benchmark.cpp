// Figures of the mail sender's batch send on the loopback servers (it prints, it does not judge):
// a small mail to 200 recipients, and one mail with a 5 MB attachment to 100 recipients, each over one
// SMTP login beside Python's smtplib sending the same mails over one connection: mails per second and memory.
// With a number as argument it sends only that many small mails of its own (to trace them).
// Starts its own servers with tests/mail/mail_servers.sh and stops them at the end.
#include "Mail_Servers.h"
#include "Process_Memory.h"
#include "Python_Helper.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/mail/Mail.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// 5 MiB, that is 5242880 bytes. Ours divides the added peak by its 5.0 MB to print the ratio to
// the attachment.
const qint64 Attachment_Bytes = 5LL * 1024 * 1024;

// Writes Attachment_Bytes of random bytes in five 1 MiB blocks, refilling the block before each
// write.
void Write_Attachment(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1024 * 1024, '\0');
    for (int mb = 0; mb < Attachment_Bytes / block.size(); ++mb) {
        for (char &c : block)
            c = char(QRandomGenerator::global()->bounded(256));
        file.write(block);
    }
}

// User plus system CPU time of this process so far. Seconds and microseconds are summed apart: 1 s
// 600000 µs user and 0 s 500000 µs system give 1 + 1.1 = 2.1 s.
double Cpu_Seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** vary_body: a new text for every mail, so the body and attachment are encoded again each time. */
void Ours(const Mail_Servers &servers, const QString &attachment, bool vary_body, int recipients)
{
    // Every mail goes from the account's address to the bench user's, one Send_Mail per recipient
    // over one login.
    const std::string to = servers.Address(servers.bench_user), from = servers.Address();
    std::ofstream("/proc/self/clear_refs") << "5"; // peak memory counted from here
    // VmRSS now is the baseline. VmHWM read after the loop is the peak since the clear_refs write,
    // and their difference is printed.
    const long before = Process_Memory::Status_Kb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // Wall time and CPU start before Login, so connecting and logging in count, as they do in the
    // smtplib script.
    const double cpu = Cpu_Seconds();
    Smtp::Session smtp;
    std::string error;
    if (!smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000, &error)) {
        std::printf("SMTP login failed: %s\n", error.c_str());
        return;
    }
    // Clearing leaves at most this one attachment, and an empty path sends the mails without one.
    smtp.Clear_Attachments();
    if (!attachment.isEmpty())
        smtp.Add_Attachment(Codec::From_Utf8(attachment.toStdString()));
    int sent = 0;
    // With vary_body, mail 0's text ends in 0 and mail 99's in 99, so no two are equal. sent
    // counts only sends that returned true.
    for (int i = 0; i < recipients; ++i)
        sent += smtp.Send_Mail(G("季度报告"), G("各位好, 附件是报告。") + (vary_body ? std::to_string(i) : ""), to,
                               from, from)
                    ? 1
                    : 0;
    const double seconds = timer.elapsed() / 1000.0, cpu_seconds = Cpu_Seconds() - cpu;
    const long peak = Process_Memory::Status_Kb("VmHWM:");
    // The last figure is the added peak over 5.0 MB: 15 MB above the baseline prints 3.00x.
    std::printf("%s %d of %d mails in %.2f s: %.1f mails/s, %.2f s CPU; peak memory %.1f MB above the %.1f MB "
                "before (%.2fx the attachment)\n",
                vary_body ? "ours, encoded per mail:" : "ours:   ", sent, recipients, seconds, sent / seconds,
                cpu_seconds, (peak - before) / 1024.0, before / 1024.0,
                (peak - before) / 1024.0 / (Attachment_Bytes / 1048576.0));
}

// Runs the same sends in Python's smtplib in a child process. It builds the message bytes once,
// sends them count times over one STARTTLS connection, and prints sent, seconds, added peak MB,
// baseline MB and CPU seconds on one line.
void Smtplib(const Mail_Servers &servers, const QString &attachment, int recipients)
{
    const QString script = R"(
import resource, smtplib, ssl, sys, time
from email.message import EmailMessage
host, port, user, password, ca, sender, to, path, count = sys.argv[1:10]
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.monotonic()
message = EmailMessage()
message["Subject"] = "季度报告"
message["From"] = sender
message["To"] = to
message.set_content("各位好, 附件是报告。", charset="gb18030")
if path:
    with open(path, "rb") as f:
        message.add_attachment(f.read(), maintype="application", subtype="octet-stream", filename="report.bin")
data = message.as_bytes()
smtp = smtplib.SMTP(host, int(port))
smtp.starttls(context=ssl.create_default_context(cafile=ca))
smtp.login(user, password)
sent = 0
for _ in range(int(count)):
    smtp.sendmail(sender, [to], data)
    sent += 1
smtp.quit()
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
cpu = sum(resource.getrusage(resource.RUSAGE_SELF)[:2])
print("%d %.3f %.1f %.1f %.2f" % (sent, seconds, (peak - before) / 1024.0, before / 1024.0, cpu))
)";
    QProcess python;
    // The arguments follow the order the script unpacks from sys.argv[1:10]. An empty attachment
    // path makes the script skip add_attachment.
    python.start(Python_Helper::Interpreter(),
                 {"-c", script, QString::fromStdString(servers.host), QString::number(servers.smtp_port),
                  QString::fromStdString(servers.user), QString::fromStdString(servers.password),
                  QString::fromStdString(servers.root + "/cert.pem"), QString::fromStdString(servers.Address()),
                  QString::fromStdString(servers.Address(servers.bench_user)), attachment,
                  QString::number(recipients)});
    // Allows the child up to 30 minutes (1800000 ms).
    python.waitForFinished(1800000);
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    // Anything but five figures, such as a traceback with no output, prints stderr instead.
    if (figures.size() != 5) {
        std::printf("smtplib failed: %s\n", python.readAllStandardError().constData());
        return;
    }
    const int sent = figures[0].toInt();
    const double seconds = figures[1].toDouble();
    // figures[4] is CPU, [2] the added peak and [3] the baseline, picked to match this line's
    // order rather than the script's.
    std::printf("smtplib: %d of %d mails in %.2f s: %.1f mails/s, %.2f s CPU; peak memory %.1f MB above the %.1f MB "
                "before\n",
                sent, recipients, seconds, sent / seconds, figures[4].toDouble(), figures[2].toDouble(),
                figures[3].toDouble());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir state;
    // Program's temporary files go into the same folder that QTemporaryDir removes when state goes
    // out of scope.
    Program::Set_Temp_Directory(Codec::From_Utf8(state.path().toStdString()));
    const QString env_file = state.filePath("servers.env");
    const QString script = QStringLiteral(ZANTO_SOURCE_DIR "/tests/mail/mail_servers.sh");
    qputenv("ZANTO_PYTHON", Python_Helper::Interpreter().toUtf8());
    if (QProcess::execute("bash", {script, "start", env_file}) != 0) {
        std::printf("the mail servers did not start\n");
        return 1;
    }
    qputenv("ZANTO_MAIL_SERVERS", env_file.toUtf8());
    const Mail_Servers &servers = Servers();
    const QString attachment = state.filePath("report.bin");
    Write_Attachment(attachment);
    if (argc > 1) { // only this many small mails of ours, e.g. to trace one send
        Ours(servers, "", false, std::atoi(argv[1]));
        QProcess::execute("bash", {script, "stop", env_file});
        return 0;
    }
    std::printf("one small mail to 200 recipients over one SMTP login (STARTTLS, loopback)\n");
    // Each round runs ours, then smtplib, emptying the bench mailbox after each, so every run
    // starts on an empty mailbox.
    for (int round = 0; round < 2; ++round) {
        Ours(servers, "", false, 200);
        servers.Empty_Mailbox(servers.bench_user);
        Smtplib(servers, "", 200);
        servers.Empty_Mailbox(servers.bench_user);
    }
    std::printf("one mail with a 5 MB attachment to 100 recipients over one SMTP login (STARTTLS, loopback)\n");
    for (int round = 0; round < 2; ++round) {
        Ours(servers, attachment, false, 100);
        servers.Empty_Mailbox(servers.bench_user);
        Smtplib(servers, attachment, 100);
        servers.Empty_Mailbox(servers.bench_user);
    }
    // Only ours runs with a body that changes per mail; the smtplib script encodes its bytes once
    // and resends them.
    Ours(servers, attachment, true, 100);
    servers.Empty_Mailbox(servers.bench_user);
    // Stops the servers started above before returning 0.
    QProcess::execute("bash", {script, "stop", env_file});
    return 0;
}
