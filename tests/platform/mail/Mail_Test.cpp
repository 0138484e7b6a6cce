/*
 * Integration tests of the Smtp and Pop3 sessions against the running test servers. Most tests
 * send mail to the test account over SMTP, wait with Wait_For_Count until it is delivered, then
 * read it back over POP3 and compare it with what was sent. The fixture empties the inbox before
 * each test, so counts start at zero. The server numbers mails in delivery order, so the tests
 * compare with multisets or first map each number to its mail. The cancel tests use extra threads
 * and the Within_Seconds guard. Local loopback listeners and Unused_Port provide servers that
 * never greet, that hang up, or that refuse the connection.
 */
#include "platform/mail/Mail.h"

#include "Mail_Servers.h"
#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace {

// Passed as the time-out of every login the fixture makes.
const long long Timeout_Ms = 30000;

class Mail_Test : public ::testing::Test
{
protected:
    // Held by pointer so Login_Pop3 can swap in a fresh session and TearDown can end it.
    std::unique_ptr<Pop3::Session> pop3 = std::make_unique<Pop3::Session>();
    std::string m_error; // why the last session call that was given it failed

    // This first use of Servers() loads the settings and trusts the certificate; without the
    // environment file, every test fails here with the reason.
    void SetUp() override { Servers().Empty_Mailbox(Servers().user); }
    void TearDown() override { pop3.reset(); }

    // Reuses the fixture's one Smtp::Session, so later Send calls go over this login.
    bool Login_Smtp(int port)
    {
        return m_smtp.Login(Servers().host, port, Servers().user, Servers().password, Timeout_Ms, &m_error);
    }
    /** Logs in on a new session (the previous one ends with QUIT). */
    bool Login_Pop3(int port)
    {
        pop3 = std::make_unique<Pop3::Session>();
        return pop3->Login(Servers().host, port, Servers().user, Servers().password, Timeout_Ms, &m_error);
    }
    /** Sends to the test account itself, as the network disk does; "" or why it failed. */
    std::string Send(const std::string &subject, const std::string &display_name)
    {
        // Sender, recipient and reply address are all the test account; the display name goes
        // straight before the angle-bracketed address.
        const std::string me = Servers().Address();
        std::string error;
        m_smtp.Send_Mail(subject, G("此邮件为 ZANTO 网络U盘 所调用!"), me, display_name + "<" + me + ">", me, &error);
        // Returns the error text Send_Mail filled in rather than its bool, so "" means success.
        return error;
    }
    static std::string Random_Bytes(size_t size)
    {
        // Each byte is uniform in 0..255. Then, starting at offset 100 and every 4096 bytes after
        // that, a CR LF dot CR LF is written in. With a size of 100 or less nothing is replaced,
        // since at + 5 < size must hold.
        std::string bytes(size, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        for (size_t at = 100; at + 5 < size; at += 4096)
            bytes.replace(at, 5, "\r\n.\r\n"); // dot-stuffing and line ends inside the data
        return bytes;
    }

    Temp_Program m_program;
    Smtp::Session m_smtp;
};

TEST_F(Mail_Test, GbkSubjectsAndDisplayNamesComeBackByteForByte)
{
    struct Case
    {
        std::string subject;
        std::string display_name;
    };
    const std::string marker = "#:::$-Card-Orvanith-ZANTO-Soft:::#";
    // Covers blanks at both ends, a lone dot, an empty subject, a 300-character subject,
    // punctuation that has meaning in address syntax, and CR LF with a header line inside the
    // subject and the name; each must come back exactly as sent.
    const std::vector<Case> cases = {
        {marker + G("我的图片"), G("假期 照片.jpg")},
        {marker, "."},
        {"  leading and trailing blanks  ", "  name with blanks . "},
        {"", G("喆镕堃.txt")}, // characters only GBK has, not GB2312
        {marker + std::string(300, 'x') + G("长长的目录名"), "a\"b,c<d>@e;f:g"},
        {G("主题\r\nBcc: victim@example.org"), "x\r\nBcc: victim@example.org"},
    };
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port)) << m_error;
    for (const Case &c : cases)
        ASSERT_EQ(Send(c.subject, c.display_name), "");
    // Waits for every case before reading, so STAT and LIST see them all.
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, int(cases.size())), int(cases.size()));

    ASSERT_TRUE(Login_Pop3(Servers().pop3_port)) << m_error;
    int count = 0;
    long long total = 0;
    ASSERT_TRUE(pop3->Status(count, total));
    std::vector<long long> sizes;
    int listed = 0;
    // With -1, the test expects every mail to be listed.
    ASSERT_TRUE(pop3->List_Sizes(-1, sizes, listed));
    ASSERT_EQ(listed, int(cases.size()));
    long long sum = 0;
    for (long long size : sizes)
        sum += size;
    // The LIST sizes must add up to the STAT total.
    EXPECT_EQ(sum, total);
    // The server may deliver in any order: each case must come back exactly once, as sent.
    std::multiset<std::pair<std::string, std::string>> expected, received;
    for (const Case &c : cases)
        expected.emplace(c.subject, c.display_name);
    for (int n = 1; n <= listed; ++n) {
        const auto mail = pop3->Get_Header(n, &m_error);
        ASSERT_TRUE(mail) << m_error;
        received.emplace(mail->Subject, mail->Sender_Display_Name);
        // abs allows the Date to be up to 300 s away from now in either direction.
        EXPECT_LT(std::abs(mail->Date.secsTo(QDateTime::currentDateTime())), 300);
    }
    EXPECT_EQ(received, expected);
}

TEST_F(Mail_Test, AttachmentArrivesByteExactOverImplicitTlsWithProgress)
{
    // The size is 3 MiB plus 17, so it is not a whole number of blocks; Random_Bytes puts line
    // ends and lone dots inside it.
    const std::string data = Random_Bytes(3 * 1024 * 1024 + 17);
    // The file sits in a subfolder, but only the file name is expected as the attachment name.
    const std::string path = m_program.Path(G("上传/报告 2024.bin"));
    m_program.Write(G("上传/报告 2024.bin"), data);
    ASSERT_TRUE(m_smtp.Add_Attachment(path));
    // The smtps and pop3s ports use TLS from the first byte.
    ASSERT_TRUE(Login_Smtp(Servers().smtps_port)) << m_error;
    ASSERT_EQ(Send("#:::$-Card-Orvanith-ZANTO-Soft:::#", G("报告 2024.bin")), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 1), 1);

    ASSERT_TRUE(Login_Pop3(Servers().pop3s_port)) << m_error;
    std::vector<long long> sizes;
    int count = 0;
    // Fills sizes[0] with the listed size of mail 1, which bounds the progress total below.
    ASSERT_TRUE(pop3->List_Sizes(1, sizes, count));
    long long received = 0;
    int calls = 0;
    pop3->Set_Progress_Callback([&](Pop3::Progress_Kind kind, int n, long long bytes) {
        EXPECT_EQ(kind, Pop3::Progress_Kind::Received);
        EXPECT_EQ(n, 1);
        received += bytes;
        ++calls;
        return true;
    });
    const auto mail = pop3->Retrieve(1, &m_error);
    ASSERT_TRUE(mail) << m_error;
    ASSERT_EQ(mail->Attachment_Count, 1);
    EXPECT_EQ(mail->Attachments[0].Name, G("报告 2024.bin"));
    EXPECT_TRUE(mail->Attachments[0].Data == data);
    EXPECT_GT(calls, 1);
    // The received bytes must cover the whole listed size and may exceed it by less than 100.
    EXPECT_GE(received, sizes[0]);
    EXPECT_LT(received, sizes[0] + 100);
}

// Headers of many mails come back in order over pipelined requests, over STLS and implicit TLS;
// stopping early leaves the session usable, and a mail deleted in the session gives no header.
TEST_F(Mail_Test, HeadersOfManyMailsComeBackInOrderAndStoppingKeepsTheSession)
{
    const int count = 40;
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port)) << m_error;
    for (int n = 1; n <= count; ++n)
        ASSERT_EQ(Send("mail " + std::to_string(n), "name " + std::to_string(n)), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, count), count);
    // The server numbers mails in the order it delivered them, not the order they were sent: each
    // number's mail is read alone first, then the pipelined answers must match it.
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port)) << m_error;
    // Indexed by mail number, so slot 0 is unused.
    std::vector<std::string> subject_of(count + 1);
    std::set<std::string> subjects;
    for (int n = 1; n <= count; ++n) {
        const auto header = pop3->Get_Header(n, &m_error);
        ASSERT_TRUE(header) << m_error;
        // "mail 12".substr(5) is "12", so mail 12 must carry the name "name 12"; this ties each
        // subject to its own display name.
        ASSERT_EQ(header->Sender_Display_Name, "name " + header->Subject.substr(5)) << n;
        subject_of[size_t(n)] = header->Subject;
        subjects.insert(header->Subject);
    }
    ASSERT_EQ(subjects.size(), size_t(count)) << "every mail arrived once";
    // Ends this session so each port in the loop starts from a fresh login.
    pop3->Close();
    for (const int port : {Servers().pop3_port, Servers().pop3s_port}) {
        ASSERT_TRUE(Login_Pop3(port)) << m_error;
        int expected = 1;
        // The callback must see the numbers 1 to 40 in order, each with its own header.
        ASSERT_TRUE(pop3->Get_Headers(1, count, [&](int n, std::optional<Pop3::Mail> header) {
            EXPECT_EQ(n, expected++);
            EXPECT_TRUE(header && header->Subject == subject_of[size_t(n)]) << n;
            EXPECT_TRUE(header && header->Sender_Display_Name == "name " + subject_of[size_t(n)].substr(5)) << n;
            return true;
        }));
        EXPECT_EQ(expected, count + 1);
        int calls = 0;
        // ++calls < 10 is false on the 10th call, which stops the run there; Get_Headers still
        // reports success.
        ASSERT_TRUE(pop3->Get_Headers(1, count, [&](int, std::optional<Pop3::Mail>) { return ++calls < 10; }));
        EXPECT_EQ(calls, 10);
        // Mail 11 must come back, so the answers already requested for 11 and later did not stay
        // queued ahead of this request.
        const auto next = pop3->Get_Header(11);
        ASSERT_TRUE(next) << "the answers still under way were read off";
        EXPECT_EQ(next->Subject, subject_of[11]);
        pop3->Close();
    }
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    // Deleted in this session only; Get_Headers must then report mail 7 with no header and every
    // other number with one.
    ASSERT_TRUE(pop3->Delete(7));
    std::vector<int> missing;
    ASSERT_TRUE(pop3->Get_Headers(1, count, [&](int n, std::optional<Pop3::Mail> header) {
        if (!header)
            missing.push_back(n);
        return true;
    }));
    EXPECT_EQ(missing, std::vector<int> {7});
}

TEST_F(Mail_Test, CancelFromAnotherThreadEndsARunningRetrieve)
{
    // 12 MiB keeps the retrieve far from done when the first progress report cancels it.
    m_program.Write("big.bin", Random_Bytes(12 * 1024 * 1024));
    m_smtp.Add_Attachment(m_program.Path("big.bin"));
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    ASSERT_EQ(Send("big", "big.bin"), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 1), 1);
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));

    bool cancelled = false;
    long long bytes_after_cancel = 0;
    pop3->Set_Progress_Callback([&](Pop3::Progress_Kind kind, int, long long bytes) {
        if (cancelled && kind == Pop3::Progress_Kind::Received)
            bytes_after_cancel += bytes;
        if (!cancelled) {
            // join makes Cancel finish on the other thread before this callback returns to the
            // retrieve.
            std::thread([this] { pop3->Cancel(); }).join(); // the cancel is in before the retrieve goes on
            cancelled = true;
        }
        return true;
    });
    EXPECT_FALSE(pop3->Retrieve(1));
    EXPECT_LT(bytes_after_cancel, 1024 * 1024) << "the retrieve stopped at the cancel, not at the mail's end";
    int count = 0;
    long long size = 0;
    // After the cancel, the same session can no longer run STAT.
    EXPECT_FALSE(pop3->Status(count, size)) << "the session is over";
    // The mailbox is intact and a new session works.
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    EXPECT_TRUE(pop3->Status(count, size));
    // One mail is still there, so the cancelled retrieve deleted nothing.
    EXPECT_EQ(count, 1);
}

/** Runs a call on its own thread; a call that hangs ends the test program (it holds the session). */
template <typename Call>
auto Within_Seconds(int seconds, Call call)
{
    using Result = decltype(call());
    // The promise is shared and the call is copied into the thread, so the detached thread stays
    // valid after this function has returned or the process has ended.
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    std::thread([promise, call] { promise->set_value(call()); }).detach();
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "the call hung for %d s\n", seconds);
        // _Exit ends the process without running destructors, because the hung thread still uses
        // the session those destructors would free.
        std::_Exit(1);
    }
    return result.get();
}

TEST_F(Mail_Test, CancelFromTheProgressRoutineEndsTheRetrieve)
{
    m_program.Write("big.bin", Random_Bytes(4 * 1024 * 1024));
    m_smtp.Add_Attachment(m_program.Path("big.bin"));
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    ASSERT_EQ(Send("big", "big.bin"), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 1), 1);
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));

    // Atomic, since the retrieve runs on the thread Within_Seconds starts while the test thread
    // reads these.
    std::atomic<int> calls_after_close = 0;
    std::atomic<bool> closed = false;
    pop3->Set_Progress_Callback([&](Pop3::Progress_Kind, int, long long) {
        if (closed)
            ++calls_after_close;
        else {
            closed = true;
            // Cancels on the retrieving thread itself, from inside its progress report;
            // calls_after_close must stay 0, so no report follows.
            pop3->Cancel();
        }
        return true;
    });
    // has_value turns the optional into a bool for the promise.
    EXPECT_FALSE(Within_Seconds(60, [this] { return pop3->Retrieve(1).has_value(); }));
    EXPECT_EQ(calls_after_close, 0);
    int count = 0;
    long long size = 0;
    EXPECT_FALSE(Within_Seconds(60, [&] { return pop3->Status(count, size); })) << "the session is over";
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    EXPECT_TRUE(pop3->Status(count, size));
    EXPECT_EQ(count, 1);
}

/** A socket listening on a free loopback port; port receives its number (0 when it failed). */
int Listen_On_Loopback(int &port)
{
    // Binding to port 0 picks a free port. port is written only when bind, listen and getsockname
    // all succeed, and the socket is returned even on failure.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(socket, 4) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return socket;
}

/** A listening socket that is never accepted: connections open, no greeting ever comes. */
class Silent_Server
{
public:
    // The kernel completes connections into the listen backlog although none is accepted, so a
    // client connects but never gets a greeting.
    Silent_Server() { m_socket = Listen_On_Loopback(m_port); }
    ~Silent_Server() { ::close(m_socket); }
    Silent_Server(const Silent_Server &) = delete;
    Silent_Server &operator=(const Silent_Server &) = delete;
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

TEST_F(Mail_Test, CancelEndsALoginToAServerThatNeverAnswers)
{
    const Silent_Server server;
    ASSERT_GT(server.Port(), 0);
    // Cancels 300 ms in, while the login waits for a greeting.
    std::thread closer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pop3->Cancel();
    });
    const int port = server.Port();
    const bool logged_in = Within_Seconds(60, [this, port] {
        // A time-out of 0 leaves the cancel as the only way out; Within_Seconds ends the program
        // if it does not come.
        return pop3->Login("127.0.0.1", port, Servers().user, Servers().password, 0); // no time-out of its own
    });
    closer.join();
    EXPECT_FALSE(logged_in);
}

TEST_F(Mail_Test, CancelEndsALoginThatWaitsForTheServerAtOnce)
{
    // A quit cancels the job's session from the UI thread while its login waits for a greeting.
    const Silent_Server server;
    ASSERT_GT(server.Port(), 0);
    const int port = server.Port();
    Smtp::Session session;
    // A promise lets the test thread bound its wait at 60 s and then read the login's result.
    std::promise<bool> logged_in;
    // No time-out of its own: only the cancel can end the wait.
    std::thread worker([&] { logged_in.set_value(session.Login("127.0.0.1", port, "u", "p", 0)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the login is waiting for a greeting
    session.Cancel();
    auto result = logged_in.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    worker.join();
    EXPECT_FALSE(result.get());
    // After a cancel, even a login to the working server must fail on the same session.
    EXPECT_FALSE(session.Login(Servers().host, Servers().smtp_port, Servers().user, Servers().password, Timeout_Ms))
        << "a cancelled session stays cancelled";
}

TEST_F(Mail_Test, TwoSessionsKeepTheirOwnLoginAndAttachments)
{
    // The network disk uploads while the sender sends: neither sees the other's files or server.
    m_program.Write("a.bin", "sender's file");
    Smtp::Session sender, disk;
    ASSERT_TRUE(sender.Login(Servers().host, Servers().smtp_port, Servers().user, Servers().password, Timeout_Ms));
    ASSERT_TRUE(sender.Add_Attachment(m_program.Path("a.bin")));
    // The disk session fails to log in and clears its own list; neither step may touch the
    // sender's login or attachment.
    EXPECT_FALSE(disk.Login("127.0.0.1", Unused_Port(), Servers().user, Servers().password, Timeout_Ms));
    disk.Clear_Attachments();
    const std::string me = Servers().Address();
    ASSERT_TRUE(sender.Send_Mail("with file", "b", me, me, me, &m_error)) << m_error;
    // Without a login of its own, disk must not send over the sender's connection.
    EXPECT_FALSE(disk.Send_Mail("never", "b", me, me, me));
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 1), 1);
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    const auto mail = pop3->Retrieve(1);
    ASSERT_TRUE(mail);
    ASSERT_EQ(mail->Attachments.size(), 1u);
    // The only attachment is the sender's file, with its content intact.
    EXPECT_EQ(mail->Attachments[0].Data, "sender's file");
}

TEST_F(Mail_Test, ThreadsReadOnSessionsOfTheirOwn)
{
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Send("mail " + std::to_string(i + 1), "x"), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 8), 8);
    std::atomic<int> failures = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            Pop3::Session session;
            if (!session.Login(Servers().host, Servers().pop3_port, Servers().user, Servers().password, Timeout_Ms))
                ++failures;
            for (int round = 0; round < 5; ++round)
                for (int n = 1; n <= 8; ++n) {
                    const auto mail = session.Get_Header(n);
                    // rfind with position 0 tests whether the subject starts with "mail ".
                    if (!mail || mail->Subject.rfind("mail ", 0) != 0)
                        ++failures;
                }
        });
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(Mail_Test, DeletedMailIsGoneForTheNextLogin)
{
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    for (const char *name : {"one", "two", "three"})
        ASSERT_EQ(Send(name, name), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 3), 3);
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    int count = 0;
    long long size = 0;
    ASSERT_TRUE(pop3->Status(count, size));
    int two = 0;
    // Looks the mail up by subject, since its number depends on delivery order.
    for (int n = 1; n <= count; ++n)
        if (pop3->Get_Header(n)->Subject == "two")
            two = n;
    ASSERT_GT(two, 0);
    EXPECT_TRUE(pop3->Delete(two));
    // A number with no mail fails and leaves an error text.
    EXPECT_FALSE(pop3->Delete(99, &m_error)) << "no such mail";
    EXPECT_FALSE(m_error.empty());

    ASSERT_TRUE(Login_Pop3(Servers().pop3_port)); // a new login ends the session that deleted
    ASSERT_TRUE(pop3->Status(count, size));
    // Two mails remain, so the delete took effect once the deleting session ended.
    EXPECT_EQ(count, 2);
    for (int n = 1; n <= count; ++n)
        EXPECT_NE(pop3->Get_Header(n)->Subject, "two");
}

TEST_F(Mail_Test, DeletionsTakeEffectWhenTheProcessEndsWithoutAClose)
{
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    for (const char *name : {"one", "two"})
        ASSERT_EQ(Send(name, name), "");
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, 2), 2);
    // Closes the fixture session so this process holds no POP3 session while the helper program
    // runs.
    pop3->Close();
    // Another process logs in, deletes mail 1 and ends without closing the session.
    EXPECT_EQ(QProcess::execute(QStringLiteral(MAIL_DELETE_AND_EXIT), {"1"}), 0);
    int count = 0;
    long long size = 0;
    ASSERT_TRUE(Login_Pop3(Servers().pop3_port));
    ASSERT_TRUE(pop3->Status(count, size));
    EXPECT_EQ(count, 1);
}

TEST_F(Mail_Test, FailuresReportTheReasonWithoutThePassword)
{
    const std::string wrong = "Wrong-Secret-42";
    std::string pop3_error, smtp_error;
    EXPECT_FALSE(pop3->Login(Servers().host, Servers().pop3_port, Servers().user, wrong, Timeout_Ms, &pop3_error));
    EXPECT_NE(pop3_error.find("Authentication failed"), std::string::npos) << pop3_error;
    // The wrong password must not appear in the reason.
    EXPECT_EQ(pop3_error.find(wrong), std::string::npos);

    EXPECT_FALSE(m_smtp.Login(Servers().host, Servers().smtp_port, Servers().user, wrong, Timeout_Ms, &smtp_error));
    EXPECT_FALSE(smtp_error.empty());
    EXPECT_EQ(smtp_error.find(wrong), std::string::npos);

    // Connections to this port are refused, since nothing listens there.
    const int closed_port = Unused_Port();
    pop3_error.clear();
    EXPECT_FALSE(pop3->Login("127.0.0.1", closed_port, Servers().user, Servers().password, Timeout_Ms, &pop3_error));
    EXPECT_FALSE(pop3_error.empty());
    EXPECT_FALSE(m_smtp.Login("127.0.0.1", closed_port, Servers().user, Servers().password, Timeout_Ms));
    smtp_error.clear();
    // A send after a failed login fails and still gives a reason.
    EXPECT_FALSE(
        m_smtp.Send_Mail("s", "b", Servers().Address(), Servers().Address(), Servers().Address(), &smtp_error));
    EXPECT_FALSE(smtp_error.empty());

    int count = 0;
    long long size = 0;
    // A failed login leaves no session, so STAT and RETR fail too.
    EXPECT_FALSE(pop3->Status(count, size)) << "no session after a failed login";
    EXPECT_FALSE(pop3->Retrieve(1));
}

TEST_F(Mail_Test, ServerRefusalsComeBackAsErrorTexts)
{
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    const std::string me = Servers().Address();
    const std::string unknown = Servers().Address("nobody");
    std::string refused;
    EXPECT_FALSE(m_smtp.Send_Mail("s", "b", unknown, me, me, &refused));
    // The server's 550 reply code for the unknown recipient must appear in the error text.
    EXPECT_NE(refused.find("550"), std::string::npos) << refused;
    // A recipient with CR LF and a second command inside must be refused.
    EXPECT_FALSE(m_smtp.Send_Mail("s", "b", "evil@x\r\nRCPT TO:<y@z>", me, me));
    // The return of Add_Attachment is ignored here; the send with a missing file must then fail.
    m_smtp.Add_Attachment(m_program.Path("missing.bin"));
    EXPECT_FALSE(m_smtp.Send_Mail("s", "b", me, me, me));
    m_smtp.Clear_Attachments();
    // After the refusals, the same login still sends once the list is cleared.
    EXPECT_TRUE(m_smtp.Send_Mail("s", "b", me, me, me)) << "the connection survives refusals";
}

TEST_F(Mail_Test, SendReconnectsOnceWhenTheServerDroppedTheConnection)
{
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port));
    // Restarting Postfix drops every client connection, as an idle time-out would.
    const QString config = QString::fromStdString(Servers().postfix_dir);
    // Stop and start, with pauses, close the session's connection before the next send.
    ASSERT_EQ(QProcess::execute("postfix", {"-c", config, "stop"}), 0);
    QThread::msleep(500);
    ASSERT_EQ(QProcess::execute("postfix", {"-c", config, "start"}), 0);
    QThread::msleep(1000);
    const std::string me = Servers().Address();
    EXPECT_TRUE(m_smtp.Send_Mail("after reload", "b", me, me, me));
    EXPECT_EQ(Servers().Wait_For_Count(Servers().user, 1), 1);
}

TEST_F(Mail_Test, SendReconnectsOnceWhenTheServerClosedAnIdleConnection)
{
    // The server answers "421 ... timeout exceeded" and hangs up, as every server does after a while.
    ASSERT_TRUE(m_smtp.Login(Servers().host, Servers().smtp_idle_port, Servers().user, Servers().password, Timeout_Ms));
    const std::string me = Servers().Address();
    ASSERT_TRUE(m_smtp.Send_Mail("before the pause", "b", me, me, me));
    // 3.5 s is longer than the 2 s this port allows an idle client.
    QThread::msleep(3500);
    EXPECT_TRUE(m_smtp.Send_Mail("after the pause", "b", me, me, me));
    EXPECT_EQ(Servers().Wait_For_Count(Servers().user, 2), 2);
}

TEST_F(Mail_Test, AttachmentNamesWithTheByteOfABackslashInsideACharacterArriveWhole)
{
    // Each of these characters has 0x5C ('\') as its second GBK byte; a long name goes out in
    // several sections, and characters outside GBK as GB18030's four-byte ones.
    std::string long_name;
    // 24 characters long, so the name has to go out in several sections.
    for (int i = 0; i < 12; ++i)
        long_name += G("衆禱");
    const std::vector<std::string> names = {G("謀略.txt"),      G("誠.doc"),        G("昞昞.txt"),
                                            G("衆禱 報告.bin"), long_name + ".txt", G("附件😀.txt")};
    ASSERT_TRUE(Login_Smtp(Servers().smtp_port)) << m_error;
    for (const std::string &name : names) {
        m_program.Write(G("資料/") + name, "data of " + name);
        // Cleared each round so every mail carries only its own file.
        m_smtp.Clear_Attachments();
        ASSERT_TRUE(m_smtp.Add_Attachment(m_program.Path(G("資料/") + name)));
        ASSERT_EQ(Send("#:::$-Card-Orvanith-ZANTO-Soft:::#", name), "");
    }
    ASSERT_EQ(Servers().Wait_For_Count(Servers().user, int(names.size())), int(names.size()));

    ASSERT_TRUE(Login_Pop3(Servers().pop3_port)) << m_error;
    std::multiset<std::string> received;
    for (int n = 1; n <= int(names.size()); ++n) {
        const auto mail = pop3->Retrieve(n, &m_error);
        ASSERT_TRUE(mail) << m_error;
        ASSERT_EQ(mail->Attachment_Count, 1);
        // The content names its own file, so a name that arrived wrong cannot match the data.
        EXPECT_EQ(mail->Attachments[0].Data, "data of " + mail->Attachments[0].Name);
        received.insert(mail->Attachments[0].Name);
    }
    EXPECT_EQ(received, std::multiset<std::string>(names.begin(), names.end()));
}

/** Accepts one connection, greets, reads the first command and hangs up. */
class Hang_Up_Server
{
public:
    explicit Hang_Up_Server(std::string greeting)
    {
        m_socket = Listen_On_Loopback(m_port);
        // Accepts one client, sends the greeting, reads one chunk and closes; MSG_NOSIGNAL keeps a
        // client that is already gone from raising SIGPIPE.
        m_thread = std::thread([this, greeting = std::move(greeting)] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            ::send(client, greeting.data(), greeting.size(), MSG_NOSIGNAL);
            char buffer[512];
            [[maybe_unused]] const ssize_t got = ::read(client, buffer, sizeof buffer);
            ::close(client);
        });
    }
    ~Hang_Up_Server()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
    Hang_Up_Server(const Hang_Up_Server &) = delete;
    Hang_Up_Server &operator=(const Hang_Up_Server &) = delete;
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

/** The text outside brackets: what the user reads, without the library's detail. */
std::string Outside_Brackets(const std::string &text)
{
    // '(' is counted before the check and ')' after it, so both brackets are dropped. "a(b(c)d)e"
    // gives "ae", while a stray ')' at depth 0, as in "x)y", is kept.
    std::string outside;
    int depth = 0;
    for (char c : text) {
        depth += c == '(' ? 1 : 0;
        if (depth == 0)
            outside += c;
        depth -= c == ')' && depth > 0 ? 1 : 0;
    }
    return outside;
}

TEST_F(Mail_Test, FailuresReadInChineseWithTheLibraryDetailOnlyInBrackets)
{
    const int closed_port = Unused_Port();
    // Each thread starts waiting for its one client at construction.
    const Hang_Up_Server smtp_hang_up("220 ready ESMTP\r\n"), pop3_hang_up("+OK ready\r\n");
    const std::string wrong = "Wrong-Secret-42", &user = Servers().user, &host = Servers().host;
    struct Case
    {
        const char *what;
        std::function<std::string()> error;
        std::string meaning;
    } cases[] = {
        {"SMTP refused",
         [&] {
             std::string error;
             m_smtp.Login("127.0.0.1", closed_port, user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("服务器拒绝连接")},
        {"SMTP dropped",
         [&] {
             std::string error;
             m_smtp.Login("127.0.0.1", smtp_hang_up.Port(), user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("连接已断开")},
        {"SMTP wrong password",
         [&] {
             std::string error;
             m_smtp.Login(host, Servers().smtp_port, user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("登录失败, 用户名或密码不正确")},
        {"POP3 refused",
         [&] {
             std::string error;
             pop3->Login("127.0.0.1", closed_port, user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("服务器拒绝连接")},
        {"POP3 dropped",
         [&] {
             std::string error;
             pop3->Login("127.0.0.1", pop3_hang_up.Port(), user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("连接已断开")},
        {"POP3 wrong password",
         [&] {
             std::string error;
             pop3->Login(host, Servers().pop3_port, user, wrong, Timeout_Ms, &error);
             return error;
         },
         G("登录失败, 用户名或密码不正确")},
    };
    for (const Case &c : cases) {
        const std::string text = c.error();
        // rfind with position 0 checks that the text starts with the expected Chinese meaning.
        EXPECT_EQ(text.rfind(c.meaning, 0), 0u) << c.what << ": " << text;
        const std::string outside = Outside_Brackets(text);
        // No ASCII letter may appear outside brackets; English detail is allowed only inside them.
        EXPECT_FALSE(std::any_of(outside.begin(), outside.end(),
                                 [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }))
            << c.what << ": " << text;
        // The wrong password must appear nowhere in the text, not even inside the brackets.
        EXPECT_EQ(text.find(wrong), std::string::npos) << c.what;
    }
}

} // namespace
