// The mail sender sending to several accounts of the real test servers; every mail is read back
// over POP3 by Python's own mail parser (read_mailbox.py), independent of the program's.
#include "Window_Test.h"
#include "mail/Mail_Sender_Window.h"

#include "Mail_Servers.h"
#include "Python_Helper.h"
#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "app/Program_Life.h"
#include "common/Process_State.h"
#include "mail/Mail_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/mail/Mail.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

// Tests the send path of the mail sender window against the test mail servers, and also a bare
// Smtp::Session. Each test fills the window's controls and clicks send with scripted dialog
// answers. It waits until Mail_Sender_Window::Is_Sending() turns false, then checks the boxes
// shown, the status text and what each mailbox holds. Read_Mailbox runs read_mailbox.py, whose
// JSON gives byte strings as hex, and builds these records from it; attachments are compared
// through SHA-256 digests. The fixture empties three mailboxes and installs the test account
// before it loads the window. Silent_Server supplies a loopback port that accepts a connection and
// then stays silent, so a login can be caught midway.
struct Received_Attachment
{
    std::string name; // GBK
    long long size = 0;
    // Hex digest text from the script, compared as a string with Sha256() below, so both sides
    // must use the same hex form.
    std::string sha256;
};

// One mail as the script reported it: subject and body are decoded from hex into raw bytes, `to`
// is the script's plain text, and attachments keep the script's order.
struct Received_Mail
{
    std::string subject, body, to;
    std::vector<Received_Attachment> attachments;
};

// A missing or non-string value gives an empty QString from toString(), so it decodes to an empty
// string rather than failing.
std::string From_Hex(const QJsonValue &value) { return QByteArray::fromHex(value.toString().toLatin1()).toStdString(); }

// Hex text of the SHA-256 digest of the raw bytes, in the form QByteArray::toHex produces.
std::string Sha256(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// Runs the script with the host, the POP3 port, the user, the shared password and the server
// certificate, waiting up to a minute.
std::vector<Received_Mail> Read_Mailbox(const std::string &user)
{
    QProcess python;
    python.start(Python_Helper::Interpreter(),
                 {QString::fromStdString(Source_Directory() + "/tests/mail/read_mailbox.py"),
                  QString::fromStdString(Servers().host), QString::number(Servers().pop3_port),
                  QString::fromStdString(user), QString::fromStdString(Servers().password),
                  QString::fromStdString(Servers().root + "/cert.pem")});
    python.waitForFinished(60000);
    // Standard output is read only after the wait, so it holds the whole JSON array the script
    // printed.
    const QByteArray output = python.readAllStandardOutput();
    // A non-zero exit is recorded as a non-fatal failure with the script's stderr, and parsing
    // goes on with whatever output there is.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<Received_Mail> mails;
    // Output that is empty or not a JSON array parses to an empty array, so the caller sees zero
    // mails rather than a crash.
    for (const QJsonValue &value : QJsonDocument::fromJson(output).array()) {
        const QJsonObject object = value.toObject();
        Received_Mail mail {
            From_Hex(object["subject"]), From_Hex(object["body"]), object["to"].toString().toStdString(), {}};
        // Attachments are pushed in the script's order, and the tests index them by position to
        // match the order they were attached.
        for (const QJsonValue &attachment : object["attachments"].toArray())
            mail.attachments.push_back({From_Hex(attachment["name"]), attachment["size"].toInteger(),
                                        attachment["sha256"].toString().toStdString()});
        mails.push_back(mail);
    }
    return mails;
}

/** A server on loopback that takes connections and never says a word. */
class Silent_Server
{
public:
    // sin_port stays 0 from the zero initialisation, so bind lets the kernel pick a free port, and
    // getsockname reads that port back.
    Silent_Server()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The calls short-circuit, so a failed socket skips bind. On any failure m_port stays 0,
        // which the test asserts against before using the port.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // The listener is non-blocking, so accept4 in Has_Client returns at once instead of
        // stalling the wait loop that polls it.
        m_port = ntohs(address.sin_port);
    }
    // Closes the accepted client and then the listener, skipping any descriptor still at -1
    // because it was never opened.
    ~Silent_Server()
    {
        for (int fd : {m_client, m_listener})
            if (fd >= 0)
                ::close(fd);
    }
    // Copying is deleted so two objects can never close the same descriptors.
    Silent_Server(const Silent_Server &) = delete;
    Silent_Server &operator=(const Silent_Server &) = delete;

    int Port() const { return m_port; }
    /** Whether a client has connected (takes the connection; call it from a wait loop). */
    bool Has_Client()
    {
        // After one connection is accepted, later calls return true without accepting again. The
        // accepted socket is held open and never written to, so a client waiting for a greeting
        // gets none.
        if (m_client < 0)
            m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }

private:
    // -1 marks a descriptor not opened; a port of 0 means the setup failed.
    int m_listener = -1, m_client = -1, m_port = 0;
};

class Mail_Sender_Send : public Window_Fixture<Mail_Sender_Window>
{
protected:
    void SetUp() override
    {
        // Every test starts with these three mailboxes empty, so the delivery counts and mail
        // indexes below count only that test's mails.
        for (const char *user : {"tester", "reader1", "reader2"})
            Servers().Empty_Mailbox(user);
        Dialog_Script::Enable(true);
        // The account fields and the password are set before the window is loaded, so the window
        // starts with the test servers' account.
        Current_Account_Values account;
        account.mailbox = Servers().Address();
        account.login = Servers().user;
        account.smtp_server = Servers().host;
        account.smtp_port = Servers().smtp_port;
        Mail_State::Set_Current_Account_Fields(account);
        Mail_State::Set_Current_Password(Servers().password);
        m_window = Windows::Load<Mail_Sender_Window>();
    }
    void TearDown() override
    {
        // Waits up to a minute for a send still running, for example after a window was closed
        // mid-send, so the next test does not start over it.
        EXPECT_TRUE(QTest::qWaitFor([] { return !Mail_Sender_Window::Is_Sending(); }, 60000));
        Close_Window<Mail_Sender_Window>();
        Dialog_Script::Enable(false);
    }

    void Set_Text(const char *name, const std::string &gbk) { Controls::Set_Caption(Control(name), gbk); }
    std::string Text(const char *name) { return Controls::Caption(Control(name)); }
    // Writes the file into the temporary program folder and queues its path as the answer to the
    // next file dialog. The click on 按钮_添加附件 then takes that answer.
    void Attach(const std::string &relative, const std::string &bytes)
    {
        m_program.Write(relative, bytes);
        Dialog_Script::Answer_Text(m_program.Path(relative));
        Control<QAbstractButton>("按钮_添加附件")->click();
    }
    /** Clicks send and waits until the send is over (a minute, or wait_ms for thousands of mails);
     *  the boxes it showed. */
    std::vector<Dialog_Script::Shown> Send(int report_answer = Dialogs::Result_No, int wait_ms = 60000)
    {
        // Drops boxes shown earlier, so the returned list holds only what this send showed.
        Dialog_Script::Take_Shown();
        // Queues the answer to the question shown when the send ends; the default No keeps the
        // window open.
        Dialog_Script::Answer_Message(report_answer);
        Control<QAbstractButton>("图形按钮_发送邮件")->click();
        // Right after the click, either the send is running or 图片框_发送等待 is hidden. That covers a
        // send that was refused or finished at once.
        EXPECT_TRUE(Mail_Sender_Window::Is_Sending() || !Control("图片框_发送等待")->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([] { return !Mail_Sender_Window::Is_Sending(); }, wait_ms));
        // Lets events queued at the end of the send run before the shown boxes are collected.
        QCoreApplication::processEvents();
        return Dialog_Script::Take_Shown();
    }
    // Random bytes with "\r\n.\r\n", the SMTP end-of-data sequence, planted at offset 100 and
    // every 4096 bytes after it while five bytes still fit. For 300 KiB (307200 bytes) that gives
    // 75 plants, the last at 303204.
    static std::string Random_Bytes(size_t size)
    {
        std::string bytes(size, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        for (size_t at = 100; at + 5 < size; at += 4096)
            bytes.replace(at, 5, "\r\n.\r\n");
        return bytes;
    }

    // Temporary program folder the files are written to; m_shell records the busy states and the
    // main window restores the tests check.
    Temp_Program m_program;
    Recording_Shell m_shell;
};

TEST_F(Mail_Sender_Send, EveryRecipientGetsOneMailWithEveryAttachmentByteExact)
{
    // Leading and trailing spaces and brackets must come back unchanged in the received subject.
    const std::string subject = G("  季度报告 (第三季) ");
    const std::string body = G("各位好:\n附件是本季度的报告。\n\n祝好!");
    const std::string picture = Random_Bytes(300 * 1024), sheet = G("表格内容");
    Set_Text("编辑框_邮件主题", subject);
    // Mixes ";" and "; " separators; the piece after "; " keeps its space, as the check on
    // Recipient_List below shows.
    Set_Text("编辑框_收件人",
             Servers().Address("reader1") + ";" + Servers().Address("reader2") + "; " + Servers().Address("tester"));
    Set_Text("编辑框_邮件正文", body);
    Attach("picture.bin", picture);
    Attach(G("报表.txt"), sheet);
    m_program.Write("disk.bin", "network disk");
    // This session is only given an attachment and never sends. The check for exactly two
    // attachments per mail shows that its file did not reach the window's mails.
    Smtp::Session disk; // the network disk uploads meanwhile, with a session of its own
    disk.Add_Attachment(m_program.Path("disk.bin"));

    const auto shown = Send();
    // One box only: the report question that ends the send.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("是否关闭快递精灵?"));
    EXPECT_EQ(shown[0].flags, Dialogs::Yes_No);
    EXPECT_NE(shown[0].text.find(G("    总发送邮件:") + "3" + G("封")), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(G("    发送成功的邮件:") + "3" + G("封")), std::string::npos);
    EXPECT_EQ(Text("标签_说明"), G(" ::: [邮件发送信息]  总发送邮件:3封   已发送邮件:3封   成功发送:3封"));
    EXPECT_EQ(m_window->Recipient_List().size(), 3u);
    EXPECT_EQ(m_window->Recipient_List()[2], " " + Servers().Address("tester")) << "pieces are not trimmed";
    // Busy is set once when the send starts and cleared once when it ends.
    EXPECT_EQ(m_shell.busy, (std::vector<bool> {true, false}));

    for (const char *user : {"reader1", "reader2", "tester"}) {
        // Delivery can lag behind the SMTP acceptance, so each read waits for the mail to arrive.
        Servers().Wait_For_Count(user, 1);
        const auto mails = Read_Mailbox(user);
        ASSERT_EQ(mails.size(), 1u) << user;
        EXPECT_EQ(mails[0].subject, subject) << user;
        // The body's "\n" line breaks arrive as "\r\n".
        EXPECT_EQ(mails[0].body, G("各位好:\r\n附件是本季度的报告。\r\n\r\n祝好!")) << user;
        EXPECT_NE(mails[0].to.find(Servers().Address(user)), std::string::npos) << "each mail names its own recipient";
        ASSERT_EQ(mails[0].attachments.size(), 2u) << user;
        // Attachments arrive in the order they were attached.
        EXPECT_EQ(mails[0].attachments[0].name, "picture.bin");
        EXPECT_EQ(mails[0].attachments[0].sha256, Sha256(picture));
        EXPECT_EQ(mails[0].attachments[1].name, G("报表.txt"));
        EXPECT_EQ(mails[0].attachments[1].sha256, Sha256(sheet));
    }

    // "No" keeps the window with its texts and attachments; cleared attachments leave the next mail bare.
    ASSERT_TRUE(Windows::Is_Loaded<Mail_Sender_Window>());
    EXPECT_EQ(Text("编辑框_邮件主题"), subject);
    EXPECT_EQ(Control<QListWidget>("列表框_附件显示")->count(), 2);
    // Clearing the attachments before a second send to reader1 alone leaves reader1 with two
    // mails, of which exactly one has no attachment.
    Control<QAbstractButton>("按钮_清除附件")->click();
    Set_Text("编辑框_收件人", Servers().Address("reader1"));
    Send();
    Servers().Wait_For_Count("reader1", 2);
    const auto mails = Read_Mailbox("reader1");
    ASSERT_EQ(mails.size(), 2u);
    // POP3 order is not fixed, so the test counts the empty attachment lists instead of indexing
    // them: the sum must be 1.
    EXPECT_EQ(mails[0].attachments.empty() + mails[1].attachments.empty(), 1) << "the second mail, in any order";
}

TEST_F(Mail_Sender_Send, RefusedAndHeaderBreakingRecipientsCountAsNotSentWhileTheOthersArrive)
{
    const std::string reader1 = Servers().Address("reader1"), reader2 = Servers().Address("reader2");
    Set_Text("编辑框_邮件主题", "s");
    // Five pieces: reader1, an unknown mailbox, a piece carrying "\r\nBcc: reader2", an empty
    // piece between ";;", and reader2. Only reader1 and reader2 succeed, so the totals are 5 and
    // 2, with the empty piece counted.
    Set_Text("编辑框_收件人", reader1 + ";nobody@" + Servers().domain + ";x@" + Servers().domain +
                                  "\r\nBcc: " + reader2 + ";;" + reader2);
    const auto shown = Send();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(G("    总发送邮件:") + "5" + G("封")), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(G("    发送成功的邮件:") + "2" + G("封")), std::string::npos) << shown[0].text;
    EXPECT_EQ(Servers().Wait_For_Count("reader1", 1), 1);
    // Waiting for the server queue to drain before reading reader2 means a late extra delivery
    // would show in the count.
    ASSERT_TRUE(Servers().Wait_For_Empty_Queue());
    EXPECT_EQ(Read_Mailbox("reader2").size(), 1u) << "the line break added no recipient";
}

// Thousands of recipients, from checked contacts and pasted, all reach their mailboxes: none is cut
// off and none is cut into another address. The mailboxes take "+n" address extensions.
TEST_F(Mail_Sender_Send, FiveThousandRecipientsFromTheContactsOrPastedAllGetTheirMail)
{
    const int count = 5000;
    const std::vector<std::string> users = {"reader1", "reader2", "tester"};
    std::vector<std::string> addresses;
    // Addresses 0 to 4998 rotate over the three users with "+i" extensions, i%3 choosing the user.
    // That gives reader1 1667, reader2 1666 and tester 1666, and the plain reader2 address added
    // last brings reader2 to 1667.
    for (int i = 0; i < count - 1; ++i)
        addresses.push_back(users[size_t(i) % users.size()] + "+" + std::to_string(i) + "@" + Servers().domain);
    addresses.push_back(Servers().Address("reader2")); // last, where a cut box would have cut it
    std::string joined;
    for (const std::string &address : addresses)
        joined += (joined.empty() ? "" : ";") + address;
    // Checks that the joined text really is longer than 3 × 32767 bytes, so the test covers text
    // of that length.
    ASSERT_GT(joined.size(), 32767u * 3);

    std::string contacts; // all checked
    for (const std::string &address : addresses)
        contacts += (contacts.empty() ? "" : G("⊙")) + "1" + G("à") + address;
    m_program.Write("Email_List.xml", contacts);
    // The window is reloaded so it reads the contact file just written.
    Close_Window<Mail_Sender_Window>();
    m_window = Windows::Load<Mail_Sender_Window>();
    EXPECT_EQ(Text("编辑框_收件人").size(), joined.size()) << "the checked contacts, every one";
    // EXPECT_TRUE with == prints no 100 KB strings on failure; the size check just above gives the
    // readable difference.
    EXPECT_TRUE(Text("编辑框_收件人") == joined);

    auto *box = Control<QLineEdit>("编辑框_收件人");
    // Two rounds: first with the text loaded from the checked contacts, then with the same text
    // pasted through the clipboard.
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "from the contacts");
        // The mailboxes are emptied at the start of each round, so the counts below are for that
        // round alone.
        for (const std::string &user : users)
            Servers().Empty_Mailbox(user);
        if (pasted) {
            box->clear();
            QGuiApplication::clipboard()->setText(QString::fromStdString(joined));
            box->paste();
            ASSERT_EQ(Text("编辑框_收件人").size(), joined.size());
            ASSERT_TRUE(Text("编辑框_收件人") == joined);
        }
        Set_Text("编辑框_邮件主题", "many");
        const auto shown = Send(Dialogs::Result_No, 600000); // 5,000 mails take minutes on a busy machine
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(G("    总发送邮件:5000封")), std::string::npos) << Codec::To_Utf8(shown[0].text);
        EXPECT_NE(shown[0].text.find(G("    发送成功的邮件:5000封")), std::string::npos)
            << Codec::To_Utf8(shown[0].text);
        EXPECT_EQ(m_window->Recipient_List().size(), addresses.size());
        // The recipient list must equal the addresses piece for piece, in order, with none split
        // or merged.
        EXPECT_TRUE(m_window->Recipient_List() == addresses);
        ASSERT_TRUE(QTest::qWaitFor([] { return Servers().Wait_For_Empty_Queue(); }, 600000));
        // each = 4999 / 3 = 1666; reader1 and reader2 expect 1667 and tester 1666, as traced
        // above.
        const int each = (count - 1) / 3;
        EXPECT_EQ(Servers().Wait_For_Count("reader1", each + 1), each + 1);
        EXPECT_EQ(Servers().Wait_For_Count("reader2", each + 1), each + 1) << "the last address too";
        EXPECT_EQ(Servers().Wait_For_Count("tester", each), each);
    }
}

TEST_F(Mail_Sender_Send, AWrongPasswordShowsTheLoginFailureAndSendsNothing)
{
    Mail_State::Set_Current_Password("wrong-password");
    Set_Text("编辑框_邮件主题", "s");
    Set_Text("编辑框_收件人", Servers().Address("reader1"));
    // Setting the status label beforehand shows that a failed login leaves it untouched.
    Controls::Set_Caption(Control("标签_说明"), "before");
    const auto shown = Send();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("连接邮件发送服务器失败!请检测您的登陆配置信息!"));
    EXPECT_EQ(shown[0].title, G("连接失败!"));
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    EXPECT_FALSE(Control("图片框_发送等待")->isVisible());
    EXPECT_EQ(Text("标签_说明"), "before");
    EXPECT_EQ(m_shell.busy, (std::vector<bool> {true, false}));
    // Wait_For_Count returns the count it reached, so 0 means nothing arrived.
    EXPECT_EQ(Servers().Wait_For_Count("reader1", 1), 0);
}

TEST_F(Mail_Sender_Send, TheOverlayBlocksASecondSendAndYesClosesTheWindow)
{
    Set_Text("编辑框_邮件主题", "once");
    Set_Text("编辑框_收件人", Servers().Address("reader1") + ";" + Servers().Address("reader2"));
    Attach("a.bin", Random_Bytes(200 * 1024));
    // Yes is queued in advance for the report question that ends the send.
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    auto *send = Control<QAbstractButton>("图形按钮_发送邮件");
    send->click();
    EXPECT_TRUE(Control("图片框_发送等待")->isVisible());
    // The second click comes while 图片框_发送等待 is shown. reader1 receiving exactly one mail shows
    // that this click started no send.
    send->click(); // while the first send runs
    ASSERT_TRUE(QTest::qWaitFor([] { return !Mail_Sender_Window::Is_Sending(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !Windows::Is_Loaded<Mail_Sender_Window>(); }, 60000))
        << "Yes closes the window through its timer";
    EXPECT_EQ(Servers().Wait_For_Count("reader1", 1), 1);
    EXPECT_EQ(Servers().Wait_For_Count("reader2", 1), 1);
    ASSERT_TRUE(Servers().Wait_For_Empty_Queue());
    EXPECT_EQ(Read_Mailbox("reader1").size(), 1u) << "the second click sent nothing";
    // Closing the window brings the main window back exactly once.
    EXPECT_EQ(m_shell.restored, 1) << "the main window comes back when the window closes";
}

TEST_F(Mail_Sender_Send, ASendGoesOnWhenTheWindowIsClosed)
{
    Set_Text("编辑框_邮件主题", "closed");
    Set_Text("编辑框_收件人", Servers().Address("reader1") + ";" + Servers().Address("reader2"));
    const std::string attachment = Random_Bytes(3 * 1024 * 1024);
    Attach("a.bin", attachment);
    Dialog_Script::Take_Shown();
    Control<QAbstractButton>("图形按钮_发送邮件")->click();
    // The window is closed while the 3 MiB send is still running.
    Control<QAbstractButton>("图形按钮_关闭窗口")->click();
    // Deletes the closed window, so the Load below builds a new one instead of finding the old
    // one.
    Delete_Destroyed_Windows();

    // A new window while the send runs: its files do not disturb the running send, and it cannot start one.
    m_window = Windows::Load<Mail_Sender_Window>();
    Set_Text("编辑框_邮件主题", "second");
    Set_Text("编辑框_收件人", Servers().Address("reader1"));
    // This click comes while the first send still runs, so its only effect is the one box checked
    // below.
    Control<QAbstractButton>("图形按钮_发送邮件")->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Mail_Sender_Window::Is_Sending(); }, 60000));
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "no report box for a window that is gone";
    EXPECT_EQ(shown[0].text, G("上一次的邮件还在发送中, 请稍候再发送!"));
    EXPECT_EQ(Servers().Wait_For_Count("reader1", 1), 1);
    EXPECT_EQ(Servers().Wait_For_Count("reader2", 1), 1);
    ASSERT_TRUE(Servers().Wait_For_Empty_Queue());
    for (const char *user : {"reader1", "reader2"}) {
        const auto mails = Read_Mailbox(user);
        ASSERT_EQ(mails.size(), 1u) << user;
        // The subject "closed" shows the mail came from the first send, not the refused second
        // one.
        EXPECT_EQ(mails[0].subject, "closed");
        ASSERT_EQ(mails[0].attachments.size(), 1u) << user;
        EXPECT_EQ(mails[0].attachments[0].sha256, Sha256(attachment));
    }
}

// Every byte of a file name that RFC 2231 does not allow as it is goes out percent-encoded, so a
// strict reader gets each name back unchanged.
TEST_F(Mail_Sender_Send, AttachmentNamesComeBackUnchangedThroughAStrictReader)
{
    const std::vector<std::string> names = {
        "report.bin",
        "\xD6\x5C\xC2\xD4.txt", // the second byte of the first character is a backslash
        G("乗車券 表 (第1版).txt"),
        "say \"hi\" it's 100% a&b; c=d.txt",
        G("附件😀𠀀.txt"), // outside GBK: GB18030's four-byte characters
        G("很长的文件名") + G("很长的文件名") + G("很长的文件名") + G("很长的文件名") + G("很长的文件名") +
            G("很长的文件名") + G("很长的文件名") + G("很长的文件名") + "(%*').txt",
    };
    // Each attachment's content is its own name, so its digest also tells which name it belongs
    // to.
    for (const std::string &name : names)
        Attach(name, name);
    Set_Text("编辑框_邮件主题", "names");
    Set_Text("编辑框_收件人", Servers().Address("reader1"));
    Send();
    ASSERT_EQ(Servers().Wait_For_Count("reader1", 1), 1);
    const auto mails = Read_Mailbox("reader1");
    ASSERT_EQ(mails.size(), 1u);
    // One attachment per name, in the order attached; the loop compares the received name and
    // content at each position.
    ASSERT_EQ(mails[0].attachments.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(mails[0].attachments[i].name, names[i]) << Codec::To_Utf8(names[i]);
        EXPECT_EQ(mails[0].attachments[i].sha256, Sha256(names[i]));
    }
}

// The SMTP layer keeps a mail's encoded body for the next recipient: it must notice a change.
TEST_F(Mail_Sender_Send, ABodyOrAttachmentChangedBetweenMailsGoesOutAsItIsNow)
{
    const std::string me = Servers().Address("reader1");
    // A bare session, without the window, so the cached encoded body is reused across the four
    // Send_Mail calls.
    Smtp::Session smtp;
    ASSERT_TRUE(smtp.Login(Servers().host, Servers().smtp_port, Servers().user, Servers().password, 30000));
    smtp.Clear_Attachments();
    m_program.Write("a.bin", std::string(1000, 'a'));
    ASSERT_TRUE(smtp.Add_Attachment(m_program.Path("a.bin")));
    ASSERT_TRUE(smtp.Send_Mail("1", "body one", me, me, me));
    // Mail 1 carries 1000 'a' bytes and mail 2 carries 1000 'b' bytes with the same body. Only the
    // content tells them apart, so size alone cannot reveal the change.
    m_program.Write("a.bin", std::string(1000, 'b')); // same size, new file
    ASSERT_TRUE(smtp.Send_Mail("2", "body one", me, me, me));
    ASSERT_TRUE(smtp.Send_Mail("3", "body two", me, me, me));
    Files::Delete_File(m_program.Path("a.bin"));
    EXPECT_FALSE(smtp.Send_Mail("4", "body two", me, me, me)) << "a vanished attachment fails the mail";
    // Only three mails arrive: mail 4 failed before delivery.
    ASSERT_EQ(Servers().Wait_For_Count("reader1", 3), 3);
    auto mails = Read_Mailbox("reader1");
    ASSERT_EQ(mails.size(), 3u);
    // Sorting by subject "1" < "2" < "3" makes index i hold mail i + 1.
    std::sort(mails.begin(), mails.end(), [](const auto &a, const auto &b) { return a.subject < b.subject; });
    EXPECT_EQ(mails[0].attachments.at(0).sha256, Sha256(std::string(1000, 'a')));
    EXPECT_EQ(mails[1].attachments.at(0).sha256, Sha256(std::string(1000, 'b')));
    EXPECT_EQ(mails[1].body, "body one");
    EXPECT_EQ(mails[2].body, "body two");
    EXPECT_EQ(mails[2].subject, "3");
}

// A login cut short by quitting is no failed login: no box may hold the quit up.
TEST_F(Mail_Sender_Send, QuittingDuringTheLoginEndsTheSendWithoutABox)
{
    Silent_Server server;
    ASSERT_NE(server.Port(), 0) << "no loopback port to listen on";
    Current_Account_Values account = Mail_State::Current_Account();
    // The SMTP server is pointed at the silent loopback port, so the login connects and then waits
    // for a greeting that never comes.
    account.smtp_server = "127.0.0.1";
    account.smtp_port = server.Port();
    Mail_State::Set_Current_Account_Fields(account);
    Set_Text("编辑框_邮件主题", "s");
    Set_Text("编辑框_收件人", Servers().Address("reader1"));
    Dialog_Script::Take_Shown();
    Dialog_Script::Take_Beeps();
    Control<QAbstractButton>("图形按钮_发送邮件")->click();
    // Polling Has_Client until it is true confirms that the send is inside the login before the
    // quit begins.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.Has_Client(); }, 60000)) << "the login never connected";
    ASSERT_TRUE(Mail_Sender_Window::Is_Sending());

    int exit_code = -1;
    // Replaces the real process exit with recording the code, so Exit_Program returns and the test
    // can go on checking.
    Program_Life::Set_Process_Ender([&exit_code](int code) { exit_code = code; });
    // Yes answers the quit question Confirm_Quit shows.
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    ASSERT_TRUE(Program_Life::Confirm_Quit());
    Program_Life::Exit_Program(0);
    Program_Life::Set_Process_Ender(nullptr);
    EXPECT_EQ(exit_code, 0);
    // Exit_Program has ended the send before returning.
    EXPECT_FALSE(Mail_Sender_Window::Is_Sending());
    QCoreApplication::processEvents();
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "only the quit question, no login failure: " << shown.back().text;
    EXPECT_EQ(shown[0].title, G("退出ZANTO"));
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 0);
    EXPECT_FALSE(Control("图片框_发送等待")->isVisible());
    // The status label ends with the cancelled-send text rather than a failure.
    EXPECT_EQ(Text("标签_说明"), G(" ::: 邮件发送已取消。"));
}

// Quitting ends the send first: the threads are joined before the exit handlers run, at any moment
// of the send (logging in, between mails, inside one), every time.
TEST_F(Mail_Sender_Send, QuitDuringAHundredRecipientSendAsksAndExitsCleanlyEveryTime)
{
    // 24 runs with delays of 0, 60, …, 1380 ms place the quit at different moments of the send.
    for (int run = 0; run < 24; ++run) {
        const int delay_ms = run * 60;
        QProcess quitting;
        // Runs the helper program named by MAIL_QUIT_DURING_SEND with the delay in milliseconds,
        // in a process of its own so its exit does not end this test.
        quitting.start(MAIL_QUIT_DURING_SEND, {QString::number(delay_ms)});
        ASSERT_TRUE(quitting.waitForFinished(60000)) << "run " << run;
        // Each run must end normally, not by a crash, and with exit code 0; stderr is attached to
        // the failure.
        EXPECT_EQ(quitting.exitStatus(), QProcess::NormalExit) << "run " << run << " after " << delay_ms << " ms";
        EXPECT_EQ(quitting.exitCode(), 0)
            << "run " << run << " after " << delay_ms << " ms: " << quitting.readAllStandardError().toStdString();
    }
}

} // namespace
