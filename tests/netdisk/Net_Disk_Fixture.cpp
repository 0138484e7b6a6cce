/*
 * Runs the network disk window against real local mail servers for each test: SetUp empties the
 * mailbox and makes an account that points at them, and tests fill the mailbox by sending store
 * mails or ordinary mails through SMTP, or delete mails through a separate POP3 client.
 * m_expected_count follows the mailbox's mail count so that each send waits for its delivery
 * before the test goes on. The window comes from Open or a direct Windows::Load, and the helpers
 * that read the status text, the directory tree and the file list find those controls by object
 * name in it. TearDown waits for the window's work to end and closes it.
 */
#include "Net_Disk_Fixture.h"

#include "Python_Helper.h"
#include "common/Process_State.h"
#include "mail/Mail_State.h"
#include "netdisk/Store_Mail.h"
#include "platform/core/Codec.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/mail/Pop3.h"
#include "platform/mail/Smtp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

void Net_Disk_Fixture::SetUp()
{
    // Scripted dialogs and desktop actions are on before the account is set, so no test shows a
    // real dialog.
    Dialog_Script::Enable(true);
    Desktop::Enable_Script(true);
    Empty_Mailbox();
    Log_In(servers.smtp_port, servers.pop3_port, servers.password);
}

void Net_Disk_Fixture::Empty_Mailbox()
{
    servers.Empty_Mailbox(servers.user);
    // The count starts again at 0 with the mailbox; every later send or delete adjusts it by one.
    m_expected_count = 0;
}

void Net_Disk_Fixture::TearDown()
{
    if (window) {
        Wait_Idle();
        EXPECT_TRUE(QTest::qWaitFor([] { return !Running_Work::Any(); }, 60000))
            << "a job that has ended no longer counts as running work";
        Close_Window<Net_Disk_Window>();
    }
    Desktop::Enable_Script(false);
    Dialog_Script::Enable(false);
}

// The mailbox, login and host are fixed; only the two ports and the password vary, so a test can
// point POP3 at a fake server or log in with a wrong password.
void Net_Disk_Fixture::Log_In(int smtp_port, int pop3_port, const std::string &password)
{
    Current_Account_Values account;
    account.mailbox = Me();
    account.login = servers.user;
    account.smtp_server = servers.host;
    account.smtp_port = smtp_port;
    account.pop3_server = servers.host;
    account.pop3_port = pop3_port;
    Mail_State::Set_Current_Account_Fields(account);
    Mail_State::Set_Current_Password(password);
}

void Net_Disk_Fixture::Store(const std::string &directory, const std::string &name,
                             const std::optional<std::string> &data)
{
    Smtp::Session smtp;
    ASSERT_TRUE(smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000));
    smtp.Clear_Attachments();
    // Without data the store mail carries no attachment; with data the bytes are written under
    // upload/ and that file is attached, so the stored file's name is the file's own name.
    if (data) {
        program.Write("upload/" + name, *data);
        smtp.Add_Attachment(program.Path("upload/" + name));
    }
    ASSERT_TRUE(
        smtp.Send_Mail(Store_Mail::Subject(directory), Store_Mail::Body(), Me(), Store_Mail::From(name, Me()), Me()));
    smtp.Clear_Attachments();
    ++m_expected_count;
    // Waits until the server holds the expected count, so the next step never sees a mailbox
    // without this mail.
    ASSERT_EQ(servers.Wait_For_Count(servers.user, m_expected_count), m_expected_count);
}

void Net_Disk_Fixture::Send_Plain(const std::string &subject)
{
    Smtp::Session smtp;
    ASSERT_TRUE(smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000));
    smtp.Clear_Attachments();
    ASSERT_TRUE(smtp.Send_Mail(subject, "an ordinary mail", Me(), "friend<" + Me() + ">", Me()));
    ++m_expected_count;
    ASSERT_EQ(servers.Wait_For_Count(servers.user, m_expected_count), m_expected_count);
}

void Net_Disk_Fixture::Delete_Elsewhere(int n)
{
    const QString script = QStringLiteral(
        "import poplib,sys\np=poplib.POP3(sys.argv[1],int(sys.argv[2]))\np.user(sys.argv[3]);p.pass_(sys.argv[4])\n"
        "p.dele(int(sys.argv[5]));p.quit()\n");
    ASSERT_EQ(
        QProcess::execute(Python_Helper::Interpreter(), {"-c", script, "127.0.0.1", QString::number(servers.pop3_port),
                                                         QString::fromStdString(servers.user),
                                                         QString::fromStdString(servers.password), QString::number(n)}),
        0);
    --m_expected_count;
}

int Net_Disk_Fixture::Mail_Count() const { return servers.Wait_For_Count(servers.user, -1); }

long long Net_Disk_Fixture::Mail_Size(int n) const
{
    Pop3::Session pop3;
    std::vector<long long> sizes;
    int count = 0;
    EXPECT_TRUE(pop3.Login(servers.host, servers.pop3_port, servers.user, servers.password, 60000));
    // LIST for one mail must give exactly one size; the method returns 0 when none came back.
    EXPECT_TRUE(pop3.List_Sizes(n, sizes, count) && count == 1);
    return sizes.empty() ? 0 : sizes.front();
}

Net_Disk_Window *Net_Disk_Fixture::Open()
{
    // Loading the window starts its structure read, so Open waits for it to end before returning.
    window = Windows::Load<Net_Disk_Window>();
    Wait_Idle();
    return window;
}

void Net_Disk_Fixture::Wait_Idle()
{
    const bool idle = QTest::qWaitFor(
        [this] {
            // Idle means no structure read runs and the background frame, shown during transfers,
            // is hidden; with no window it is never idle, so the wait fails after 60 seconds.
            return window && !window->Structure_Read_Running() &&
                   !window->findChild<QWidget *>(QStringLiteral("外型框_背景1"))->isVisible();
        },
        60000);
    EXPECT_TRUE(idle) << "a transfer did not end";
    // Delivers events still pending once idle, so the window's last updates are in place before
    // the test reads them.
    QCoreApplication::processEvents();
}

bool Net_Disk_Fixture::Wait_Status(const std::string &prefix, int ms)
{
    // rfind(prefix, 0) == 0 is a starts-with test, so a status that carries an error after the
    // prefix still matches.
    return QTest::qWaitFor([&] { return Status().rfind(prefix, 0) == 0; }, ms);
}

std::string Net_Disk_Fixture::Status() const
{
    // The label's text is converted to the same encoding as the G(...) strings the tests compare
    // with.
    return Codec::From_Unicode(Find_Control<QLabel>(window, "标签_说明显示")->text());
}

QTreeWidget *Net_Disk_Fixture::Tree() const { return Find_Control<QTreeWidget>(window, "树型框_目录显示"); }

QListWidget *Net_Disk_Fixture::List() const { return Find_Control<QListWidget>(window, "文件显示区"); }

std::vector<std::string> Net_Disk_Fixture::Tree_Texts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
        texts.push_back(Codec::From_Unicode(Tree()->topLevelItem(i)->text(0)));
    return texts;
}

std::vector<std::string> Net_Disk_Fixture::Row_Texts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < List()->count(); ++i)
        texts.push_back(Codec::From_Unicode(List()->item(i)->text()));
    return texts;
}

void Net_Disk_Fixture::Select_Directory(const std::string &name)
{
    // Only top-level entries are searched; a missing name records a failure but lets the test go
    // on.
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
        if (Codec::From_Unicode(Tree()->topLevelItem(i)->text(0)) == name) {
            Tree()->setCurrentItem(Tree()->topLevelItem(i));
            return;
        }
    ADD_FAILURE() << "no directory " << Codec::To_Utf8(name);
}

void Net_Disk_Fixture::Select_Rows(const std::vector<std::string> &names)
{
    // Selection and current item are cleared first, so rows from an earlier call do not stay
    // selected.
    List()->clearSelection();
    List()->setCurrentItem(nullptr);
    // Each name selects its first matching row; a name with no row is skipped without a failure.
    for (const std::string &name : names)
        for (int i = 0; i < List()->count(); ++i)
            if (Codec::From_Unicode(List()->item(i)->text()) == name) {
                List()->setCurrentItem(List()->item(i), QItemSelectionModel::Select);
                break;
            }
}
