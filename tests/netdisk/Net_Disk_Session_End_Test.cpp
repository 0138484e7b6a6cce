// How the network disk's sessions end when the line or the server misbehaves at the end: a session
// that dies at DELE, a QUIT refused or unanswered, quitting in the middle of an upload, and an answer
// that drips. The real servers sit behind cutting_relay.py; fake_pop3.py serves the drip.
#include "Net_Disk_Fixture.h"

#include "mail/Mail_State.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/mail/Mail.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <dlfcn.h>
#include <netdb.h>

namespace {

class Net_Disk_Session_End : public Net_Disk_Fixture
{
protected:
    void TearDown() override
    {
        Net_Disk_Fixture::TearDown();
        Mail_Pace::Set_Slowest_Answer(1024, 60'000);
        Stop_Helper();
    }

    /** Starts a helper script of this folder with the build's interpreter; the port it printed, or 0. */
    int Start_Helper(const char *script, const QStringList &arguments)
    {
        const QString python = qEnvironmentVariable("ZANTO_PYTHON");
        if (python.isEmpty()) {
            ADD_FAILURE() << "ZANTO_PYTHON names no interpreter";
            return 0;
        }
        m_helper.start(python, QStringList {QString::fromStdString(Source_Directory() + "/tests/netdisk/" + script)} +
                                   arguments);
        if (!m_helper.waitForReadyRead(60000)) {
            ADD_FAILURE() << script << " did not start: " << m_helper.readAllStandardError().toStdString();
            return 0;
        }
        return m_helper.readLine().trimmed().toInt();
    }

    int Relay(const char *mode, int target_port)
    {
        return Start_Helper("cutting_relay.py", {mode, QString::number(target_port)});
    }

    void Delete_Rows(const std::vector<std::string> &rows)
    {
        Select_Directory("d");
        Select_Rows(rows);
        Find_Control<QLabel>(window, "标签_说明显示")->clear();
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        Find_Control<QPushButton>(window, "按钮_删除文件")->click();
    }

    /** Quits as the program does and waits for every job; pump_once runs in the first round of the wait. */
    void Quit(const std::function<void()> &pump_once = {})
    {
        bool pumped = false;
        Running_Work::Cancel_All();
        EXPECT_TRUE(Running_Work::Wait_All(60000, [&] {
            if (!pumped && pump_once)
                pump_once();
            pumped = true;
            QCoreApplication::processEvents();
            QThread::msleep(5);
        })) << "quitting waited for its jobs";
    }

    void Upload_Small_File()
    {
        program.Write("small.txt", "small file");
        Dialog_Script::Answer_Text(program.Path("small.txt"));
        Find_Control<QPushButton>(window, "按钮_上传文件")->click();
    }

    void Stop_Helper()
    {
        m_helper.kill();
        m_helper.waitForFinished();
    }

private:
    QProcess m_helper;
};

TEST_F(Net_Disk_Session_End, ASessionThatDiesAtDeleLeavesTheWindowAnswering)
{
    Store("d", "a.txt", "a");
    Store("d", "b.txt", "b");
    Open();
    const int relay = Relay("end-at-dele", servers.pop3_port);
    ASSERT_GT(relay, 0);
    Log_In(servers.smtp_port, relay, servers.password);
    const std::string failed = G(" ::: 文件删除失败!出现意外中断! 错误信息:服务器拒绝了请求 "
                                 "(-ERR [SYS/TEMP] Server shutting down.) 您可以尝试点击[刷新]后继续删除!");
    Delete_Rows({"a.txt"});
    ASSERT_TRUE(Wait_Status(failed)) << Codec::To_Utf8(Status());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Tree()->isEnabled(); }, 60000));

    // The first job's session still waits for an answer to its QUIT; the second delete replaces the
    // job while the UI thread goes on serving its timers.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    Delete_Rows({"b.txt"});
    const int ticks_at_start = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == failed && ticks > ticks_at_start + 10; }, 60000))
        << Codec::To_Utf8(Status());
    EXPECT_EQ(Mail_Count(), 2) << "a session that ended without QUIT deletes nothing";
    EXPECT_TRUE(Dialog_Script::Take_Shown().size() == 2u) << "the two questions only";

    Quit(); // the second job's session still waits too: quitting ends it at once
}

TEST_F(Net_Disk_Session_End, ADeleteWhoseEndIsNotConfirmedSaysSoAndShowsWhatIsLeft)
{
    struct Case
    {
        const char *mode;
        std::string error;
        std::vector<std::string> rows_left;
    };
    const std::vector<Case> cases = {
        {"lose-quit-reply", G("连接已断开"), {"b.txt"}},
        {"refuse-quit", G("服务器拒绝了请求 (-ERR some deleted messages not removed)"), {"a.txt", "b.txt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Empty_Mailbox();
        Log_In(servers.smtp_port, servers.pop3_port, servers.password);
        Store("d", "a.txt", "a");
        Store("d", "b.txt", "b");
        Open();
        const int relay = Relay(c.mode, servers.pop3_port);
        ASSERT_GT(relay, 0);
        Log_In(servers.smtp_port, relay, servers.password);
        Dialog_Script::Take_Shown();
        Delete_Rows({"a.txt"});
        ASSERT_TRUE(Wait_Status(G(" ::: 获取网络U盘数据成功!"))) << "the disk was read again";
        const std::vector<Dialog_Script::Shown> shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].title, G("删除结果不明"));
        const std::string unknown = G("服务器没有确认删除,无法确定文件是否已经删除! 错误信息:");
        EXPECT_EQ(shown[1].text.rfind(unknown, 0), 0u) << Codec::To_Utf8(shown[1].text);
        EXPECT_NE(shown[1].text.find(c.error), std::string::npos) << Codec::To_Utf8(shown[1].text);
        Select_Directory("d");
        EXPECT_EQ(Row_Texts(), c.rows_left) << "the list shows what the server kept";
        EXPECT_EQ(Mail_Count(), int(c.rows_left.size()));
        Wait_Idle();
        Close_Window<Net_Disk_Window>();
        window = nullptr;
        Stop_Helper();
    }
}

TEST_F(Net_Disk_Session_End, QuittingDuringAnUploadAsksNothingAndNoBoxOpensMeanwhile)
{
    Open();
    const int relay = Relay("stall-upload", servers.smtp_port);
    ASSERT_GT(relay, 0);
    Log_In(relay, servers.pop3_port, servers.password);
    program.Write("big.bin", std::string(1 << 20, 'u'));
    Dialog_Script::Answer_Text(program.Path("big.bin"));
    Find_Control<QPushButton>(window, "按钮_上传文件")->click();
    ASSERT_TRUE(Wait_Status(G(" ::: 连接到服务器成功,正在上传文件!")));
    Dialog_Script::Take_Shown();
    EXPECT_EQ(Running_Work::Names(), std::vector<std::string> {G("网络U盘: 上传文件")});

    // While quitting, every kind of box and dialog answers as if cancelled, and takes no scripted answer.
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    int message = 0;
    std::optional<std::string> input = "typed", folder = "folder";
    bool file_chosen = true;
    Quit([&] {
        message = Dialogs::Message_Box("asked while quitting", Dialogs::Yes_No);
        input = Dialogs::Input_Box("asked while quitting");
        Dialogs::File_Request request;
        file_chosen = Dialogs::File_Dialog(request);
        folder = Dialogs::Browse_Folder("asked while quitting");
    });
    EXPECT_EQ(message, Dialogs::Result_Cancel);
    EXPECT_EQ(input, std::nullopt);
    EXPECT_FALSE(file_chosen);
    EXPECT_EQ(folder, std::nullopt);
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 0u) << "no box while quitting";
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 0);
    EXPECT_EQ(Status(), G(" ::: 文件上传已取消!"));
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {});

    EXPECT_EQ(Dialogs::Message_Box("after the wait", Dialogs::Yes_No), Dialogs::Result_Yes)
        << "once the wait has ended, boxes are shown again";
}

// Quitting at varied moments of a delete of two files: the server deletes both or neither, and
// whatever moment it was, no box opens and quitting does not wait for the server.
TEST_F(Net_Disk_Session_End, QuittingAtAnyMomentOfADeleteDeletesAllOrNothingWithoutABox)
{
    for (int wait_ms : {0, 2, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(wait_ms);
        Empty_Mailbox();
        Store("d", "a.txt", "a");
        Store("d", "b.txt", "b");
        Open();
        Delete_Rows({"a.txt", "b.txt"});
        QTest::qWait(wait_ms);
        Dialog_Script::Take_Shown();
        Quit();
        EXPECT_EQ(Dialog_Script::Take_Shown().size(), 0u);
        const int left = Mail_Count();
        EXPECT_TRUE(left == 0 || left == 2) << left << " mails left";
        Close_Window<Net_Disk_Window>();
        window = nullptr;
    }
}

TEST_F(Net_Disk_Session_End, AnAnswerThatDripsFailsOnceItIsSlowerThanTheSlowestPace)
{
    Mail_Pace::Set_Slowest_Answer(1024, 2000);
    const std::string failed = G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置!");
    const std::string too_slow = G(" 错误信息:服务器传送数据过慢(2 秒内不到 2048 字节),读取已中止");
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"dripping-top", failed + too_slow},
        {"dripping-list", failed + too_slow},
        {"dripping-tops", failed + too_slow}, // each header within a second, all together too slow
        {"dripping-stat", failed},            // a failed status read says no more
    };
    for (const auto &[scenario, status] : cases) {
        SCOPED_TRACE(scenario);
        const int port = Start_Helper("fake_pop3.py", {scenario});
        ASSERT_GT(port, 0);
        Log_In(servers.smtp_port, port, servers.password);
        Open();
        EXPECT_EQ(Status(), status);
        Close_Window<Net_Disk_Window>();
        window = nullptr;
        Stop_Helper();
    }
}

// Answers that each begin late are within the pace one by one; the read as a whole is bounded.
TEST_F(Net_Disk_Session_End, AnswersThatEachBeginLateEndTheReadOnceItsBudgetIsSpent)
{
    Mail_Pace::Set_Slowest_Answer(1024, 250); // six headers: 0.5 s + 6 s, where they take 12 s
    const int port = Start_Helper("fake_pop3.py", {"late-tops"});
    ASSERT_GT(port, 0);
    Log_In(servers.smtp_port, port, servers.password);
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:"
                          "服务器响应过慢(7 秒内没有完成),操作已中止"));
}

// A sending server whose answers drip: the upload fails once its budget is spent, and before that
// the user can end it with the upload's cancel button.
TEST_F(Net_Disk_Session_End, AnUploadWhoseAnswersDripEndsAtItsBudgetOrAtTheCancel)
{
    Open();
    const int relay = Relay("drip-after-mail", servers.smtp_port);
    ASSERT_GT(relay, 0);
    Log_In(relay, servers.pop3_port, servers.password);

    Mail_Pace::Set_Slowest_Answer(1024, 250);
    Dialog_Script::Take_Shown();
    Upload_Small_File();
    std::vector<Dialog_Script::Shown> shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&shown] {
            for (Dialog_Script::Shown &box : Dialog_Script::Take_Shown())
                if (box.title != G("请选择要上传的文件"))
                    shown.push_back(std::move(box));
            return !shown.empty();
        },
        60000))
        << Codec::To_Utf8(Status());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("上传失败"));
    EXPECT_NE(shown[0].text.find(G("服务器响应过慢(")), std::string::npos) << Codec::To_Utf8(shown[0].text);

    Mail_Pace::Set_Slowest_Answer(1024, 60'000); // two minutes now: only the cancel ends it in time
    Upload_Small_File();
    ASSERT_TRUE(Wait_Status(G(" ::: 连接到服务器成功,正在上传文件!")));
    QTest::qWait(1500); // the answers drip meanwhile
    auto *cancel = Find_Control<QPushButton>(window, "按钮_取消上传");
    ASSERT_TRUE(cancel->isVisible());
    cancel->click();
    EXPECT_TRUE(Wait_Status(G(" ::: 文件上传已取消!"), 30000)) << Codec::To_Utf8(Status());
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u) << "the file dialog only";
    EXPECT_EQ(Mail_Count(), 0);
}

// Quitting after the server took the whole file, before its answer came: the user is told that the
// file may have been uploaded, not that the upload was cancelled.
TEST_F(Net_Disk_Session_End, QuittingAfterTheServerTookTheFileSaysItMayHaveBeenUploaded)
{
    Open();
    const int relay = Relay("hold-data-reply", servers.smtp_port);
    ASSERT_GT(relay, 0);
    Log_In(relay, servers.pop3_port, servers.password);
    Dialog_Script::Take_Shown();
    Upload_Small_File();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Mail_Count() == 1; }, 60000))
        << "the server has the file: " << Codec::To_Utf8(Status());
    Quit();
    EXPECT_EQ(Status(), G(" ::: 上传被中断,但文件数据已经全部发出,服务器可能已经收到此文件!"
                          "请在网络U盘重新读取后查看文件是否已经在列表中。"));
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u) << "the file dialog; no box while quitting";
}

// A server name whose lookup hangs for ten minutes: the structure read's cancel, closing the window
// during a download and quitting during a delete each end their job without waiting for the lookup.
TEST_F(Net_Disk_Session_End, CancelCloseAndQuitDoNotWaitForANameLookupThatHangs)
{
    addrinfo *probe = nullptr;
    ASSERT_EQ(::getaddrinfo("probe.flip.zanto.test", nullptr, nullptr, &probe), 0) << "the resolver shim is not loaded";
    ::freeaddrinfo(probe);
    Store("d", "a.txt", "a");
    const auto Running = [](const std::string &work) {
        const std::vector<std::string> names = Running_Work::Names();
        return std::find(names.begin(), names.end(), work) != names.end();
    };
    // The preloaded resolver counts the lookups that hang: each step acts once its lookup hangs.
    const auto hanging = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "Zanto_Hanging_Lookups"));
    ASSERT_TRUE(hanging);
    int hung = 0;
    const auto wait_for_lookup = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return hanging() > hung; }, 60000));
        hung = hanging();
    };
    const auto hang = [this](bool smtp, bool pop3) {
        Current_Account_Values account = Mail_State::Current_Account();
        account.smtp_server = smtp ? "smtp.hang.zanto.test" : servers.host;
        account.pop3_server = pop3 ? "pop3.hang.zanto.test" : servers.host;
        Mail_State::Set_Current_Account_Fields(account);
    };
    hang(false, true);
    window = Windows::Load<Net_Disk_Window>();
    wait_for_lookup();
    Find_Control<QPushButton>(window, "按钮_取消数据读取")->click();
    EXPECT_TRUE(Wait_Status(G(" ::: 您取消了网络U盘结构数据的读取!"))) << Codec::To_Utf8(Status());
    Close_Window<Net_Disk_Window>();

    hang(false, false);
    Open();
    hang(false, true);
    Select_Directory("d");
    Select_Rows({"a.txt"});
    Dialog_Script::Answer_Text(program.Path("got.txt"));
    Find_Control<QPushButton>(window, "按钮_下载文件")->click();
    wait_for_lookup();
    ASSERT_TRUE(Running(G("网络U盘: 下载文件")));
    window->On_Exit_Menu_Click(); // the window and its job go: the download's thread is joined
    Delete_Destroyed_Windows();
    window = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([] { return !Running_Work::Any(); }, 60000));

    hang(true, false);
    Open();
    Delete_Rows({"a.txt"});
    wait_for_lookup();
    ASSERT_TRUE(Running(G("网络U盘: 删除文件")));
    Quit(); // fails when the wait for the jobs ran out
    EXPECT_EQ(Mail_Count(), 1);
    EXPECT_FALSE(Files::Exists(program.Path("got.txt")));
}

} // namespace

// A line that dies at any command of a delete or a download: the window says it failed (not that
// the mailbox changed), deletes nothing and takes the next job at once.
TEST_F(Net_Disk_Session_End, ALineCutAtAnyCommandFailsWithoutBlamingTheMailbox)
{
    Store("d", "a.txt", "a");
    Store("d", "b.txt", "b");
    Open();
    struct Case
    {
        const char *command;
        bool download;
        std::string status;
    };
    const std::string delete_failed = G(" ::: 文件删除失败!出现意外中断! 错误信息:连接已断开");
    const std::string download_failed = G(" ::: 网络U盘文件下载失败!出现意外中断! 错误信息:连接已断开");
    const std::vector<Case> cases = {
        {"UIDL", false, delete_failed},
        {"DELE", false, delete_failed},
        {"QUIT", false, G(" ::: 获取网络U盘数据成功!")}, // unconfirmed: the disk is read again
        {"UIDL", true, download_failed},
        {"LIST", true, download_failed},
        {"RETR", true, download_failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.download ? " download" : " delete"));
        const int relay = Relay((std::string("cut-at-") + c.command).c_str(), servers.pop3_port);
        ASSERT_GT(relay, 0);
        Log_In(servers.smtp_port, relay, servers.password);
        Dialog_Script::Take_Shown();
        Find_Control<QLabel>(window, "标签_说明显示")->clear();
        if (c.download) {
            Select_Directory("d");
            Select_Rows({"a.txt"});
            Dialog_Script::Answer_Text(program.Path("got.txt"));
            Find_Control<QPushButton>(window, "按钮_下载文件")->click();
        } else {
            Delete_Rows({"a.txt"});
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return Tree()->isEnabled() && !Status().empty(); }, 60000));
        Wait_Idle();
        for (const Dialog_Script::Shown &shown : Dialog_Script::Take_Shown())
            EXPECT_NE(shown.title, G("邮件已经改变")) << Codec::To_Utf8(shown.text);
        EXPECT_EQ(Status().rfind(c.status, 0), 0u) << Codec::To_Utf8(Status());
        EXPECT_EQ(Mail_Count(), 2);
        EXPECT_FALSE(Files::Exists(program.Path("got.txt")));
        Stop_Helper();
    }

    // A line that dies during a structure read: at the listing (STAT, LIST and UIDL go out
    // together) the status request failed; at the headers the reason is given, not a later
    // "not logged in".
    const std::vector<std::pair<const char *, std::string>> structure_cases = {
        {"STAT", G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置!")},
        {"TOP", G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:连接已断开")},
    };
    for (const auto &[command, status] : structure_cases) {
        SCOPED_TRACE(command);
        const int relay = Relay((std::string("cut-at-") + command).c_str(), servers.pop3_port);
        ASSERT_GT(relay, 0);
        Log_In(servers.smtp_port, relay, servers.password);
        Find_Control<QLabel>(window, "标签_说明显示")->clear();
        Find_Control<QPushButton>(window, "按钮_刷新")->click();
        EXPECT_TRUE(Wait_Status(status)) << Codec::To_Utf8(Status());
        if (std::string_view(command) == "STAT") {
            EXPECT_EQ(Status(), status) << "no reason is given when the status request failed";
        }
        Stop_Helper();
    }
}
