// Figures of the network disk's mail traffic (not a test: it prints, it does not judge). Starts
// its own servers with tests/mail/mail_servers.sh and stops them at the end.
//   structure read of a 2,000-mail mailbox (STAT, LIST, UIDL, one header request per mail) beside
//   Python's poplib doing STAT, LIST and TOP n 0 for every mail, over STLS and implicit TLS,
//   on loopback and through a relay that delays each direction by 10 ms, with the round trips
//   each client made (counted by the relay)
//   download of a 50 MB stored file beside poplib's RETR plus a base64 decode; peak memory
//   upload of the same file beside Python's smtplib
// Argument "transfer": the download and upload figures only.
#include "Mail_Servers.h"
#include "Process_Memory.h"
#include "Python_Helper.h"
#include "netdisk/Store_Mail.h"
#include "platform/core/Codec.h"
#include "platform/mail/Mail.h"
#include "platform/mail/Pop3_Parse.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

// With n % 4 != 0 marking store mails below, 2000 mails give 1500 store mails and 500 ordinary
// ones.
const int Mail_Count = 2000;
// 50 MiB, 52,428,800 bytes.
const qint64 File_Bytes = 50LL * 1024 * 1024;
const char *const Source = ZANTO_SOURCE_DIR;

/** Writes the mails straight into the user's Maildir, as delivered mail lies there. */
void Fill_Mailbox(const Mail_Servers &servers, const std::string &user)
{
    // All three Maildir subfolders are created, though only new/ is written.
    const QString maildir = QString::fromStdString(servers.root + "/mail/" + user + "/Maildir");
    for (const char *sub : {"new", "cur", "tmp"})
        QDir().mkpath(maildir + "/" + sub);
    const QByteArray me = QByteArray::fromStdString(servers.Address(user));
    for (int n = 1; n <= Mail_Count; ++n) {
        // Each file name takes a different number for each n, so no two mails overwrite each
        // other.
        QFile file(maildir + QString("/new/%1.M%2P1.zanto").arg(1700000000 + n).arg(n));
        file.open(QIODevice::WriteOnly);
        // Every fourth mail (n = 4, 8, 12, ...) is ordinary, so the structure read must skip 500
        // headers.
        const bool store = n % 4 != 0; // ordinary mails among the store mails
        const std::string subject =
            store ? Store_Mail::Subject(G("我的图片")) : "an ordinary mail " + std::to_string(n);
        file.write("Return-Path: <" + me + ">\r\nReceived: from localhost by mail.zanto.test with LMTP\r\n");
        file.write("Date: Tue, 01 Jun 2021 10:30:00 +0800\r\n");
        // The sender name and the subject are RFC 2047 encoded words: GB18030 text in base64.
        file.write("From: =?GB18030?B?" + QByteArray::fromStdString(G("照片") + std::to_string(n) + ".jpg").toBase64() +
                   "?= <" + me + ">\r\n");
        file.write("To: " + me + "\r\nSubject: =?GB18030?B?" + QByteArray::fromStdString(subject).toBase64() +
                   "?=\r\n");
        file.write("Message-ID: <" + QByteArray::number(n) + "@zanto.test>\r\nMIME-Version: 1.0\r\n");
        file.write("Content-Type: text/plain; charset=GB18030\r\n\r\n" + QByteArray(800, 'x') + "\r\n");
    }
    // The files were written by this process, so the mailbox tree is handed to the mail:mail
    // owner.
    QProcess::execute("chown", {"-R", "mail:mail", QString::fromStdString(servers.root + "/mail/" + user)});
}

// One POP3 line to measure: a label for the printed table, its port, and whether TLS starts at
// connect or through STLS.
struct Endpoint
{
    const char *name;
    int port;
    bool implicit_tls;
};

/** The structure read's mail traffic as the network disk runs it; seconds, or -1. */
double Our_Structure_Read(const Mail_Servers &servers, const std::string &user, int port, bool pipelined)
{
    // The timer starts before login, so the figure includes connecting, TLS and authentication, as
    // the Python clients' figures do.
    QElapsedTimer timer;
    timer.start();
    Pop3::Session pop3;
    std::string error;
    if (!pop3.Login(servers.host, port, user, servers.password, 60000, &error)) {
        std::printf("login failed: %s\n", error.c_str());
        return -1;
    }
    Pop3::Mailbox_Listing listing;
    // Pipelined uses one listing call; otherwise STAT, LIST for all mails (-1) and UIDL go out one
    // at a time.
    if (pipelined) {
        pop3.Read_Listing(listing);
    } else {
        int listed = 0;
        pop3.Status(listing.count, listing.total_size);
        pop3.List_Sizes(-1, listing.sizes, listed);
        pop3.Unique_Ids(listing.ids);
    }
    const int count = listing.count;
    const std::vector<long long> &sizes = listing.sizes;
    std::vector<Disk_File_Record> records;
    // Mail numbers start at 1 and the sizes vector at 0, hence sizes[n - 1]; returning true lets
    // Get_Headers go on to the next mail.
    auto keep = [&](int n, const std::optional<Pop3::Mail> &header) {
        if (header && Store_Mail::Is_Store_Mail(header->Subject))
            records.push_back(Store_Mail::Record_From_Mail(*header, sizes[size_t(n) - 1], n));
        return true;
    };
    if (pipelined)
        pop3.Get_Headers(1, count, keep);
    else
        for (int n = 1; n <= count; ++n)
            keep(n, pop3.Get_Header(n));
    // Time is taken before Close, so the QUIT exchange is not counted.
    const double seconds = timer.elapsed() / 1000.0;
    pop3.Close();
    // 2000 - 2000 / 4 = 1500 store mails are expected; another count only prints a warning, and
    // the time is still returned.
    if (records.size() != size_t(Mail_Count - Mail_Count / 4))
        std::printf("warning: %zu store mails of %d found\n", records.size(), Mail_Count - Mail_Count / 4);
    return seconds;
}

double Run_Python(const QString &script, const QStringList &arguments, int timeout_ms = 600000)
{
    QProcess python;
    python.start(Python_Helper::Interpreter(), QStringList {"-c", script} + arguments);
    python.waitForFinished(timeout_ms);
    const QByteArray out = python.readAllStandardOutput().trimmed();
    if (out.isEmpty())
        std::printf("python: %s\n", python.readAllStandardError().constData());
    return out.toDouble();
}

double Poplib_Structure_Read(const Mail_Servers &servers, const std::string &user, int port, bool implicit_tls,
                             const QString &ca)
{
    // The script's arguments follow the order of sys.argv[1:7] as passed below; STLS is used only
    // when implicit is "0".
    const QString script = R"(
import poplib, ssl, sys, time
host, port, user, password, ca, implicit = sys.argv[1:7]
context = ssl.create_default_context(cafile=ca)
start = time.monotonic()
if implicit == "1":
    pop = poplib.POP3_SSL(host, int(port), context=context)
else:
    pop = poplib.POP3(host, int(port))
    pop.stls(context=context)
pop.user(user); pop.pass_(password)
count, size = pop.stat()
pop.list()
for n in range(1, count + 1):
    pop.top(n, 0)
print(time.monotonic() - start)
pop.quit()
)";
    return Run_Python(script,
                      {QString::fromStdString(servers.host), QString::number(port), QString::fromStdString(user),
                       QString::fromStdString(servers.password), ca, implicit_tls ? "1" : "0"});
}

/** A client that sends every TOP at once and then reads the answers: the fastest the line allows. */
double Fully_Pipelined_Structure_Read(const Mail_Servers &servers, const std::string &user, int port, bool implicit_tls,
                                      const QString &ca)
{
    // All TOP commands go out in one send, so the line carries every request before the first
    // answer is read; each multi-line answer ends at a line holding only ".". TCP_NODELAY keeps
    // the small commands from being held back.
    const QString script = R"(
import socket, ssl, sys, time
host, port, user, password, ca, implicit = sys.argv[1:7]
context = ssl.create_default_context(cafile=ca)
start = time.monotonic()
raw = socket.create_connection((host, int(port)))
raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
if implicit == "1":
    sock = context.wrap_socket(raw, server_hostname=host); f = sock.makefile("rb")
    f.readline()
else:
    f = raw.makefile("rb"); f.readline()
    raw.sendall(b"STLS\r\n"); f.readline()
    sock = context.wrap_socket(raw, server_hostname=host); f = sock.makefile("rb")
def command(text, multi=False):
    sock.sendall(text.encode() + b"\r\n")
    status = f.readline()
    assert status.startswith(b"+OK"), status
    while multi and f.readline() != b".\r\n":
        pass
    return status
command("USER " + user); command("PASS " + password)
count = int(command("STAT").split()[1])
command("LIST", True)
sock.sendall(b"".join(b"TOP %d 0\r\n" % n for n in range(1, count + 1)))
for n in range(count):
    assert f.readline().startswith(b"+OK")
    while f.readline() != b".\r\n":
        pass
print(time.monotonic() - start)
command("QUIT")
)";
    return Run_Python(script,
                      {QString::fromStdString(servers.host), QString::number(port), QString::fromStdString(user),
                       QString::fromStdString(servers.password), ca, implicit_tls ? "1" : "0"});
}

// A local delay relay in a Python process: its first printed line is the port it listens on, and
// after each connection ends it prints that connection's round trips as "turns N".
struct Relay
{
    QProcess process;
    int port = 0;
    Relay(int target_port, int delay_ms)
    {
        std::string error;
        const auto line = Python_Helper::Start(process,
                                               {QString(Source) + "/tests/netdisk/delay_relay.py",
                                                QString::number(target_port), QString::number(delay_ms)},
                                               &error);
        // port stays 0 when the relay printed no line.
        if (line)
            port = QString::fromStdString(*line).toInt();
        else
            std::printf("%s\n", error.c_str());
    }
    /** The round trips of the connection that ended last (the relay counts them); -1 when not told. */
    int Turns()
    {
        // Waits up to 60 seconds for each chunk of output until a whole line is there; a silent
        // relay gives -1, as does a line of any other form.
        while (!process.canReadLine())
            if (!process.waitForReadyRead(60000))
                return -1;
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        return line.startsWith("turns ") ? line.mid(6).toInt() : -1;
    }
    ~Relay()
    {
        process.kill();
        process.waitForFinished();
    }
};

void Structure_Figures(const Mail_Servers &servers, const QString &ca)
{
    Fill_Mailbox(servers, servers.bench_user);
    // An untimed first read, so the timed reads below do not include the server's first pass over
    // the new mails.
    Our_Structure_Read(servers, servers.bench_user, servers.pop3_port, true); // Dovecot indexes the new mails
    std::printf("Structure read of %d mails (STAT, LIST, UIDL, one header request per mail), seconds and "
                "[round trips]:\n",
                Mail_Count);
    std::printf("  %-30s %12s %12s %12s %12s %7s %12s\n", "line", "poplib", "pipelined", "ours", "one-by-one", "ours x",
                "/ pipelined");
    // Columns: poplib, the fully pipelined client, ours pipelined, ours one by one, then poplib /
    // ours (how many times faster ours is) and ours / fully pipelined (how far ours is from the
    // line's best).
    for (const Endpoint endpoint :
         {Endpoint {"STLS", servers.pop3_port, false}, Endpoint {"implicit TLS", servers.pop3s_port, true}}) {
        // Through the relay first: it counts each client's round trips, which are the same on loopback.
        std::array<int, 4> turns {};
        // The relay is built for both delays, but only the 10 ms run connects through it; turns is
        // declared outside this loop, so the loopback row prints the round trips counted in the
        // relay row.
        for (const int delay : {10, 0}) {
            Relay relay(endpoint.port, delay);
            const int port = delay ? relay.port : endpoint.port;
            // Clients connect to this port by number, so when the endpoint uses implicit TLS the
            // port is registered as such, which covers the relay's new port.
            if (endpoint.implicit_tls)
                Mail_Tls::Add_Implicit_Tls_Ports(port, 0);
            // Loopback figures are the best of three runs; through the relay, where one-by-one
            // reads take most of a minute, one run each.
            const int runs = delay ? 1 : 3;
            // Keeps the fastest run; through the relay, the turns of each run overwrite the
            // client's slot, where client 0 to 3 is poplib, fully pipelined, ours, one by one.
            const auto timed = [&](int client, const std::function<double()> &read) {
                double best = 1e9;
                for (int run = 0; run < runs; ++run) {
                    best = std::min(best, read());
                    if (delay)
                        turns[size_t(client)] = relay.Turns();
                }
                return best;
            };
            const std::string &user = servers.bench_user;
            const bool implicit = endpoint.implicit_tls;
            const double poplib = timed(0, [&] { return Poplib_Structure_Read(servers, user, port, implicit, ca); });
            const double fastest =
                timed(1, [&] { return Fully_Pipelined_Structure_Read(servers, user, port, implicit, ca); });
            const double ours = timed(2, [&] { return Our_Structure_Read(servers, user, port, true); });
            const double serial = timed(3, [&] { return Our_Structure_Read(servers, user, port, false); });
            const auto figure = [&](double seconds, int client) {
                return QString("%1s [%2]").arg(seconds, 0, 'f', 2).arg(turns[size_t(client)]).toStdString();
            };
            const std::string line = std::string(endpoint.name) + (delay ? ", relay 10 ms each way" : ", loopback");
            std::printf("  %-30s %12s %12s %12s %12s %6.1fx %11.2fx\n", line.c_str(), figure(poplib, 0).c_str(),
                        figure(fastest, 1).c_str(), figure(ours, 2).c_str(), figure(serial, 3).c_str(),
                        ours > 0 ? poplib / ours : 0.0, fastest > 0 ? ours / fastest : 0.0);
        }
    }
    // A fixed store-mail header for timing the parser alone, with no network.
    const std::string header =
        "Date: Tue, 01 Jun 2021 10:30:00 +0800\r\nFrom: =?GB18030?B?1dXGrDEuanBn?= <bench@zanto.test>"
        "\r\nSubject: =?GB18030?B?IzovLyQtQ2FyZC1PcnZhbml0aC1aQU5UTy1Tb2Z0OjojztK1xM28xqw=?="
        "\r\nMessage-ID: <1@zanto.test>\r\nMIME-Version: 1.0\r\n\r\n";
    QElapsedTimer timer;
    timer.start();
    const int rounds = 20000;
    for (int i = 0; i < rounds; ++i)
        Pop3::Parse_Header(header);
    // Nanoseconds / 1000 / rounds gives microseconds per header; 0.2 s in all is 200,000,000 /
    // 1000 / 20000 = 10 us.
    std::printf("  header parse: %.1f us per header\n", timer.nsecsElapsed() / 1000.0 / rounds);
}

QString Make_File(const QTemporaryDir &folder)
{
    const QString path = folder.filePath("stored.bin");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // 50 blocks of 1 MiB make File_Bytes; each block is refilled with random data as 262,144
    // 32-bit words (block.size() / 4).
    QByteArray block(1024 * 1024, '\0');
    for (qint64 mb = 0; mb < File_Bytes / block.size(); ++mb) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block);
    }
    return path;
}

void Transfer_Figures(const Mail_Servers &servers, const QString &ca)
{
    QTemporaryDir folder;
    const QString path = Make_File(folder);
    const std::string me = servers.Address();
    const double mb = double(File_Bytes) / (1024 * 1024);
    // The mailbox is emptied so the two uploads become mails 1 and 2.
    servers.Empty_Mailbox(servers.user);

    const QString smtplib = R"(
import smtplib, ssl, sys, time
from email.message import EmailMessage
host, port, user, password, ca, path, me = sys.argv[1:8]
data = open(path, "rb").read()
start = time.monotonic()
message = EmailMessage()
message["Subject"] = "#:::$-Card-Orvanith-ZANTO-Soft:::#python"; message["From"] = "stored.bin <" + me + ">"; message["To"] = me
message.set_content("body")
message.add_attachment(data, maintype="application", subtype="octet-stream", filename="stored.bin")
smtp = smtplib.SMTP(host, int(port)); smtp.starttls(context=ssl.create_default_context(cafile=ca))
smtp.login(user, password); smtp.send_message(message); smtp.quit()
print(time.monotonic() - start)
)";
    QElapsedTimer timer;
    // Our upload time includes login, as the smtplib script's time includes connecting and
    // STARTTLS.
    timer.start();
    Smtp::Session smtp;
    smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000);
    smtp.Clear_Attachments();
    smtp.Add_Attachment(Codec::From_Unicode(path));
    std::string sent; // stays empty when the server took the mail
    smtp.Send_Mail(Store_Mail::Subject("bench"), Store_Mail::Body(), me, Store_Mail::From("stored.bin", me), me, &sent);
    const double our_upload = timer.elapsed() / 1000.0;
    smtp.Clear_Attachments();
    if (!sent.empty())
        std::printf("upload failed: %s\n", sent.c_str());
    servers.Wait_For_Count(servers.user, 1); // ours is mail 1, whatever the delivery order
    const double python_upload =
        Run_Python(smtplib, {QString::fromStdString(servers.host), QString::number(servers.smtp_port),
                             QString::fromStdString(servers.user), QString::fromStdString(servers.password), ca, path,
                             QString::fromStdString(me)});
    // python_upload / our_upload is the time ratio, which equals our speed over smtplib's.
    std::printf("Upload of a %.0f MB file (STARTTLS): ours %.1f MB/s, smtplib %.1f MB/s (%.2fx)\n", mb, mb / our_upload,
                mb / python_upload, python_upload / our_upload);
    // Both mails must be delivered before the downloads, which read mail 1.
    servers.Wait_For_Count(servers.user, 2);

    // The attachment is taken as the longest MIME part, and its body after the first blank line is
    // decoded; the assert checks the size passed as the sixth argument.
    const QString poplib = R"(
import base64, poplib, ssl, sys, time
host, port, user, password, ca = sys.argv[1:6]
pop = poplib.POP3(host, int(port)); pop.stls(context=ssl.create_default_context(cafile=ca))
pop.user(user); pop.pass_(password)
start = time.monotonic()
lines = pop.retr(1)[1]
raw = b"\r\n".join(lines)
part = max(raw.split(b"\r\n--"), key=len).split(b"\r\n\r\n", 1)[1]
data = base64.b64decode(part)
assert len(data) == int(sys.argv[6])
print(time.monotonic() - start)
pop.quit()
)";
    const double python_download =
        Run_Python(poplib, {QString::fromStdString(servers.host), QString::number(servers.pop3_port),
                            QString::fromStdString(servers.user), QString::fromStdString(servers.password), ca,
                            QString::number(File_Bytes)});
    Pop3::Session pop3;
    pop3.Login(servers.host, servers.pop3_port, servers.user, servers.password, 60000);
    // The peak is reset just before the retrieval, so VmHWM minus VmRSS before gives the
    // download's own growth, in kB; /1024 is MB, and / mb is a multiple of the file size. Example:
    // 102,400 kB over before is 100 MB, 2.00x a 50 MB file.
    Process_Memory::Reset_Peak();
    const long before = Process_Memory::Status_Kb("VmRSS:");
    timer.restart();
    const std::optional<Pop3::Mail> mail = pop3.Retrieve(1);
    const double our_download = timer.elapsed() / 1000.0;
    const long peak = Process_Memory::Status_Kb("VmHWM:");
    pop3.Close();
    // Whole only when a mail came back, it has a stored file, and that file has File_Bytes bytes.
    const bool whole =
        mail && Store_Mail::Stored_File(*mail) && Store_Mail::Stored_File(*mail)->size() == size_t(File_Bytes);
    std::printf("Download of the %.0f MB file (STLS): ours %.1f MB/s, poplib RETR + base64 %.1f MB/s (%.2fx)%s\n", mb,
                mb / our_download, mb / python_download, python_download / our_download,
                whole ? "" : " -- the file did not come back whole");
    std::printf("  peak resident memory during the download: %.1f MB above the %.1f MB before it (%.2fx the file)\n",
                (peak - before) / 1024.0, before / 1024.0, (peak - before) / 1024.0 / mb);
}

// A mail of 100,000 tiny parts (about 17 MB) costs far more memory than its bytes if it is read
// whole; its part count is refused before that.
void Hostile_Mail_Figures(const Mail_Servers &servers, const QString &ca)
{
    servers.Empty_Mailbox(servers.user);
    // Each part is 5 + 26 + 2 + 120 + 2 = 155 bytes, so the 100,000 parts alone are 15,500,000
    // bytes; the script prints the exact length of the whole mail.
    const QString sender = R"(
import smtplib, ssl, sys
host, port, user, password, ca, me = sys.argv[1:7]
part = b"--b\r\nContent-Type: text/plain\r\n\r\n" + b"x" * 120 + b"\r\n"
raw = (b"Subject: many parts\r\nFrom: " + me.encode() + b"\r\nTo: " + me.encode() +
       b"\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n" +
       part * 100000 + b"--b--\r\n")
smtp = smtplib.SMTP(host, int(port)); smtp.starttls(context=ssl.create_default_context(cafile=ca))
smtp.login(user, password); smtp.sendmail(me, [me], raw); smtp.quit()
print(len(raw))
)";
    const double bytes =
        Run_Python(sender, {QString::fromStdString(servers.host), QString::number(servers.smtp_port),
                            QString::fromStdString(servers.user), QString::fromStdString(servers.password), ca,
                            QString::fromStdString(servers.Address())});
    servers.Wait_For_Count(servers.user, 1);
    Pop3::Session pop3;
    pop3.Login(servers.host, servers.pop3_port, servers.user, servers.password, 60000);
    Process_Memory::Reset_Peak();
    const long before = Process_Memory::Status_Kb("VmRSS:");
    std::string error;
    // With a refusal, the error text is printed in place of "read".
    const bool retrieved = pop3.Retrieve(1, &error).has_value();
    const long peak = Process_Memory::Status_Kb("VmHWM:");
    // VmRSS after the call shows how much of the growth stayed once the retrieval returned.
    const long after = Process_Memory::Status_Kb("VmRSS:");
    std::printf("Hostile mail of 100000 parts (%.1f MB): %s; peak %.1f MB above the %.1f MB before, %.1f MB kept "
                "after it\n",
                bytes / (1024 * 1024), retrieved ? "read" : ("refused: " + Codec::To_Utf8(error)).c_str(),
                (peak - before) / 1024.0, before / 1024.0, (after - before) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering prints each figure as soon as it is known, during runs that can take minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool transfer_only = argc > 1 && std::string(argv[1]) == "transfer";
    QTemporaryDir state;
    const QString env_file = state.filePath("servers.env");
    const QString script = QString(Source) + "/tests/mail/mail_servers.sh";
    // The interpreter path goes into the environment before the start script runs, so the script
    // uses the same Python as the benchmark.
    qputenv("ZANTO_PYTHON", Python_Helper::Interpreter().toUtf8());
    // The script starts the servers and writes their settings to env_file; a nonzero exit ends the
    // run with status 1.
    if (QProcess::execute("bash", {script, "start", env_file}) != 0) {
        std::printf("the mail servers did not start\n");
        return 1;
    }
    // The environment points at the settings file only after the script wrote it, and before
    // Servers() is first called.
    qputenv("ZANTO_MAIL_SERVERS", env_file.toUtf8());
    const Mail_Servers &servers = Servers();
    const QString ca = QString::fromStdString(servers.root) + "/cert.pem";
    // The "transfer" argument skips only the structure figures; the transfer and hostile-mail
    // figures always run.
    if (!transfer_only)
        Structure_Figures(servers, ca);
    Transfer_Figures(servers, ca);
    Hostile_Mail_Figures(servers, ca);
    QProcess::execute("bash", {script, "stop", env_file});
    return 0;
}
