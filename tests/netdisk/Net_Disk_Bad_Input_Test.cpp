// The network disk against a POP3 server that misbehaves on purpose (fake_pop3.py).
#include "Net_Disk_Fixture.h"
#include "Python_Helper.h"

#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"

#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace {

class Net_Disk_Bad_Server : public Net_Disk_Fixture
{
protected:
    // The base teardown runs first, so the window's work ends and the window closes while the fake
    // server can still answer; only then is the server killed and reaped, so no server process
    // outlives the test.
    void TearDown() override
    {
        Net_Disk_Fixture::TearDown();
        m_server.kill();
        m_server.waitForFinished();
    }
    /** Starts the fake server with a scenario and points the account's POP3 port at it. */
    void Serve(const char *scenario)
    {
        std::string error;
        // Start runs the script with the scenario name and returns the first line it prints, read
        // here as the port; with no line the test stops with the helper's error.
        const auto port = Python_Helper::Start(
            m_server,
            {QString::fromStdString(Source_Directory() + "/tests/netdisk/fake_pop3.py"), QString::fromLatin1(scenario)},
            &error);
        ASSERT_TRUE(port) << error;
        // Only the POP3 port goes to the fake server; the SMTP port and password stay those of the
        // real servers.
        Log_In(servers.smtp_port, std::stoi(*port), servers.password);
    }
    void Download(const std::string &row, const std::string &target)
    {
        Select_Directory("d");
        Select_Rows({row});
        // The answers are queued before the click because the download's dialogs open while the
        // click is handled: the text answer gives the save path, and the message box gets No.
        Dialog_Script::Answer_Text(target);
        Dialog_Script::Answer_Message(Dialogs::Result_No);
        window->findChild<QPushButton *>(QStringLiteral("按钮_下载文件"))->click();
        // Wait_Idle also fails the test when the transfer never ends, so every download here has
        // to finish or fail, not hang.
        Wait_Idle();
    }

private:
    QProcess m_server;
};

TEST_F(Net_Disk_Bad_Server, CraftedNamesBrokenMimeAndEmptyFilesStayHarmless)
{
    Serve("crafted");
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    Select_Directory("d");
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"../../evil.txt", "broken.bin"}));

    // The target sits two folders deep, so a name like "../../evil.txt" resolved against it
    // (save/deep/../../evil.txt) would land in the program folder, which the check below expects
    // to hold only "save".
    Files::Create_Folder(program.Path("save/deep"));
    const std::string target = program.Path("save/deep/chosen.txt");
    Download("../../evil.txt", target);
    EXPECT_EQ(Status(), G(" ::: 下载远程文件成功!"));
    EXPECT_TRUE(Files::Exists(target));
    EXPECT_EQ(Files::Size(target), 0) << "an attachment of 0 bytes gives an empty file";
    EXPECT_EQ(Files::Find(program.Path("save/deep/*"), Files::Entry_Kind::Both),
              std::vector<std::string> {"chosen.txt"});
    EXPECT_EQ(Files::Find(program.Path("*"), Files::Entry_Kind::Both), std::vector<std::string> {"save"})
        << "nothing is written beside the chosen path";

    // A broken MIME body needs no particular result, only some status and a download that ends.
    Download("broken.bin", program.Path("save/broken.bin"));
    EXPECT_FALSE(Status().empty());
}

// A server that does not offer pipelining gets one request at a time.
TEST_F(Net_Disk_Bad_Server, AServerWithoutPipeliningIsAskedOneRequestAtATime)
{
    Serve("serial-only");
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    Select_Directory("d");
    // All three rows show that the one-at-a-time path reads every header.
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"1.txt", "2.txt", "3.txt"}));
}

TEST_F(Net_Disk_Bad_Server, AbsurdMailCountIsRefused)
{
    Serve("absurd-count");
    Open();
    // The mail count the fake server reports is refused, so the whole structure read fails with
    // the general error status.
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置!"));
}

TEST_F(Net_Disk_Bad_Server, AbsurdSizeGivesABoundedProgress)
{
    Serve("absurd-size");
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    Download("a.txt", program.Path("a.txt"));
    EXPECT_EQ(Status(), G(" ::: 下载远程文件成功!"));
    // The file is built from what the server sends, 5000 bytes of 'a', not from the size the
    // listing claimed.
    EXPECT_EQ(Files::Read_File(program.Path("a.txt")), std::string(5000, 'a'));
}

TEST_F(Net_Disk_Bad_Server, LineDroppedWhileReadingHeadersIsReportedWithWhatWasRead)
{
    Serve("drop-in-list");
    Open();
    // rfind(prefix, 0) == 0 is a starts-with test; the error text from the session follows the
    // prefix.
    EXPECT_EQ(Status().rfind(G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:"), 0), 0u)
        << Codec::To_Utf8(Status());
    Select_Directory("d");
    // Headers read before the line dropped are kept, so the two mails read first still show.
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"1.txt", "2.txt"}));
}

TEST_F(Net_Disk_Bad_Server, LineDroppedWhileRetrievingWritesNoFile)
{
    Serve("drop-in-retrieve");
    Open();
    Download("half.bin", program.Path("half.bin"));
    EXPECT_EQ(Status().rfind(G(" ::: 网络U盘文件下载失败!出现意外中断! 错误信息:"), 0), 0u) << Codec::To_Utf8(Status());
    // A retrieval cut off midway leaves no partial file at the chosen path.
    EXPECT_FALSE(Files::Exists(program.Path("half.bin")));
}

TEST_F(Net_Disk_Bad_Server, CancelledStructureReadShowsWhatWasRead)
{
    Serve("slow-list");
    // The window is loaded directly, not through Open, because Open waits for the read to end and
    // the cancel has to happen while the slow listing still runs.
    window = Windows::Load<Net_Disk_Window>();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Find_Control<QProgressBar>(window, "进度条_更新U盘数据")->value() >= 10; }, 60000));
    Find_Control<QPushButton>(window, "按钮_取消数据读取")->click();
    Wait_Idle();
    EXPECT_EQ(Status(), G(" ::: 您取消了网络U盘结构数据的读取,列表只显示取消之前读到的文件!"));
    Select_Directory("d");
    // The bounds only require that some headers were kept and that the reading did not go on to a
    // full list after the cancel.
    EXPECT_GE(Row_Texts().size(), 4u);
    EXPECT_LT(Row_Texts().size(), 40u) << "the reading stopped at the cancel";
}

TEST_F(Net_Disk_Bad_Server, CloseIsRefusedWhileAReadRunsAndCancelEndsAHeaderWithoutEndAtOnce)
{
    Serve("trickling-top");
    window = Windows::Load<Net_Disk_Window>();
    ASSERT_TRUE(Wait_Status(G(" ::: 连接到服务器成功")));
    window->close();
    // The close is refused while the read runs: the window stays loaded and exactly one message
    // box was shown.
    EXPECT_TRUE(Windows::Is_Loaded<Net_Disk_Window>());
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("请您先结束U盘结构数据的更新然后退出!"));
    EXPECT_EQ(shown[0].title, G("请先退出数据刷新!"));
    Find_Control<QPushButton>(window, "按钮_取消数据读取")->click();
    // Only closing the session ends the header, whose size limit the trickle reaches after minutes.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Structure_Read_Running(); }, 60000))
        << "the session was not closed at the cancel";
}

TEST_F(Net_Disk_Bad_Server, QuittingNamesAndEndsARunningReadFirst)
{
    Serve("trickling-top");
    window = Windows::Load<Net_Disk_Window>();
    ASSERT_TRUE(Wait_Status(G(" ::: 连接到服务器成功")));
    // The read is the only running work, under the name the quit prompt would show.
    EXPECT_EQ(Running_Work::Names(), std::vector<std::string> {G("网络U盘: 读取结构")});
    Running_Work::Cancel_All(); // what quitting does after the user agreed
    // Between its checks, the lambda processes Qt events and sleeps 5 ms, so the event loop keeps
    // running while Wait_All waits up to 60 seconds.
    EXPECT_TRUE(Running_Work::Wait_All(60000, [] {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }));
    EXPECT_FALSE(window->Structure_Read_Running());
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 0u) << "a read ended by quitting shows no box";
    EXPECT_EQ(Status().rfind(G(" ::: 您取消了网络U盘结构数据的读取"), 0), 0u) << Codec::To_Utf8(Status());
}

TEST_F(Net_Disk_Bad_Server, HeaderWithoutEndFailsAtItsBound)
{
    Serve("endless-top");
    Open();
    EXPECT_EQ(Status().rfind(G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:"), 0), 0u)
        << Codec::To_Utf8(Status());
    // Besides the general error prefix, the status must carry the message about the header passing
    // its size limit.
    EXPECT_NE(Status().find(G("邮件头超过")), std::string::npos) << Codec::To_Utf8(Status());
}

} // namespace
