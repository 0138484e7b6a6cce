/*
 * Exercises the network disk window end to end against the real mail servers, through
 * Net_Disk_Fixture: the structure read, uploads, directory creation, downloads, deletes and the
 * window's closing paths, plus two tests of pure list helpers at the end. Most tests follow one
 * pattern. They seed the mailbox with Store or Send_Plain, call Open to load the window and wait
 * for its first read, queue Dialog_Script answers before the click that will ask, then wait with
 * Wait_Idle or Wait_Status. Afterwards they check the screen (Status, Tree_Texts, Row_Texts), the
 * taken boxes, and the server side through Mail_Count and Mail_Size. Helper relays started through
 * Python_Helper sit between the window and the POP3 server to delay, count or hang traffic.
 */
#include "Desktop_Viewers.h"
#include "Net_Disk_Fixture.h"
#include "Python_Helper.h"

#include "common/Process_State.h"
#include "netdisk/Disk_File_List.h"
#include "netdisk/Store_Mail.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/mail/Pop3.h"

#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the expected tree: the system directories first, then the given names in order, because
// Tree_Texts is compared whole and the tree lists the system directories ahead of the stored ones.
std::vector<std::string> With_System_Directories(std::vector<std::string> more)
{
    std::vector<std::string> all = Store_Mail::System_Directories();
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// ASSERT_TRUE in a void helper only returns from this helper. The calling test goes on, but the
// null button is still reported as a fatal failure.
void Click(QPushButton *button)
{
    ASSERT_TRUE(button);
    button->click();
}

// ---- Structure read

TEST_F(Net_Disk_Fixture, StructureReadListsStoreMailsAmongOrdinaryOnes)
{
    // Spaces and GBK characters in a directory name must survive being stored in a mail and read
    // back.
    const std::string gbk_dir = G("旅行 照片 2024");
    Store("A", "a1.txt", "one");
    Send_Plain("hello, not a store mail");
    Store(gbk_dir, G("长城 夜景.jpg"), "picture");
    Store("B", "b.zip", "zip");
    // The tree expected below holds only A, gbk_dir and B, so this near-marker subject must not be
    // taken for a store mail.
    Send_Plain(Store_Mail_Marker.substr(0, 33) + "x"); // one byte short of the marker
    Store("A", G("空的.txt"), std::nullopt);           // a store mail without attachment
    Store("A", ".", std::nullopt);                     // a directory marker
    // Row_Texts of A below lists only a1.txt and the file without attachment. The "." marker and
    // the mail named like the mailbox add no row, though A is still a directory.
    Store("A", Me(), "x");                             // named like the mailbox: no file
    Open();

    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    EXPECT_EQ(Tree_Texts(), With_System_Directories({"A", gbk_dir, "B"}));
    // The read's progress bar must end full, not stay at the last partial step.
    EXPECT_EQ(Find_Control<QProgressBar>(window, "进度条_更新U盘数据")->value(), 100);
    Select_Directory("A");
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"a1.txt", G("空的.txt")}));
    Select_Directory(gbk_dir);
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {G("长城 夜景.jpg")});
    // Moving off the row and back makes the current-row change fire even when row 0 was already
    // current, so the description label is filled anew.
    List()->setCurrentRow(-1);
    List()->setCurrentRow(0);
    // The picture is the third mail sent (a1.txt, the plain mail, then the picture). Its size is
    // shown in whole K by integer division, so a 2600-byte mail reads "2K". Only the prefix is
    // compared because the creation time follows.
    const std::string size_text = G(" 文件大小:") + std::to_string(Mail_Size(3) / 1024) + G("K  创建时间:");
    EXPECT_EQ(Codec::From_Unicode(Find_Control<QLabel>(window, "标签_文件说明")->text()).rfind(size_text, 0), 0u);
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 0);
}

/** The round trips of the next connection through a delay relay to end, as the relay counted them; -1 when not told. */
int Next_Turns(QProcess &relay)
{
    // Reads one relay report per ended connection, a line such as "turns 7", which gives 7. It
    // returns -1 when no full line comes within 60 s or the line has another form.
    while (!relay.canReadLine())
        if (!relay.waitForReadyRead(60000))
            return -1;
    const QByteArray line = relay.readLine().trimmed();
    return line.startsWith("turns ") ? line.mid(6).toInt() : -1;
}

// The server takes pipelined requests: after the login, a structure read waits for three answers
// (the server's capabilities; STAT, LIST and UIDL together; every header), however many mails.
TEST_F(Net_Disk_Fixture, AStructureReadWaitsForThreeAnswersAfterTheLogin)
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        Store("d", name, "x");
    QProcess relay; // 100 ms each way: what a client sends at once reaches the relay before any answer
    std::string error;
    const auto port =
        Python_Helper::Start(relay,
                             {QString::fromStdString(Source_Directory() + "/tests/netdisk/delay_relay.py"),
                              QString::number(servers.pop3_port), "100"},
                             &error);
    ASSERT_TRUE(port) << error;
    {
        Pop3::Session session;
        ASSERT_TRUE(session.Login(servers.host, std::stoi(*port), servers.user, servers.password, 60000, &error))
            << error;
        session.Close();
    }
    // The baseline is the round trips of a bare login and quit. The window's read must add exactly
    // three to it.
    const int login_and_quit = Next_Turns(relay);
    ASSERT_GT(login_and_quit, 0);
    Log_In(servers.smtp_port, std::stoi(*port), servers.password);
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    Select_Directory("d");
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"a.txt", "b.txt", "c.txt"}));
    // Three stored mails still add only three turns, so the headers went out together rather than
    // one round trip per mail.
    EXPECT_EQ(Next_Turns(relay), login_and_quit + 3);
}

TEST_F(Net_Disk_Fixture, EmptyMailboxShowsTheSystemDirectoriesOnly)
{
    Open();
    EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!"));
    EXPECT_EQ(Tree_Texts(), Store_Mail::System_Directories());
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {});
}

TEST_F(Net_Disk_Fixture, LoginFailureBeepsShowsItsBoxAndKeepsTheTree)
{
    Store("kept", "k.txt", "k");
    Open();
    // The password turns wrong only after a good read, so the tree checked at the end is the one
    // that read built and the failure must keep.
    Log_In(servers.smtp_port, servers.pop3_port, "wrong password");
    // The refresh starts a new structure read, which fails at login and beeps once.
    window->On_Refresh_Button_Click();
    Wait_Idle();
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G(" ! 连接不到远程邮件接收服务器!\r\n请检测您的网络连接或者您的邮箱接收服务器设置!\r\n"
                               "错误信息:登录失败, 用户名或密码不正确 (-ERR [AUTH] Authentication failed.)"))
        << "the receiving server, and why";
    EXPECT_EQ(shown[0].title, G("连接失败"));
    EXPECT_EQ(shown[0].flags, 0x30);
    EXPECT_EQ(Tree_Texts(), With_System_Directories({"kept"}));
}

// ---- Upload and directories

TEST_F(Net_Disk_Fixture, UploadListsTheFileAtOnceAndRefusesADuplicate)
{
    // The upload goes into the selected directory, next to a file already stored there.
    Store(G("我的软件"), "old.txt", "old");
    Open();
    program.Write(G("本地/新 文件.txt"), "new data");
    Select_Directory(G("我的软件"));
    // The queued text answers the file dialog that the upload button opens.
    Dialog_Script::Answer_Text(program.Path(G("本地/新 文件.txt")));
    Click(Find_Control<QPushButton>(window, "按钮_上传文件"));
    Wait_Idle();
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"old.txt", G("新 文件.txt")}));
    auto shown = Dialog_Script::Take_Shown();
    // The first box is the file dialog and the second is the result box.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[1].title, G("上传成功"));

    // The same path again is refused before anything is sent. The boxes are taken right after the
    // click with no wait, and Mail_Count stays 2 (old.txt and the first upload).
    Dialog_Script::Answer_Text(program.Path(G("本地/新 文件.txt")));
    Click(Find_Control<QPushButton>(window, "按钮_上传文件"));
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, G("此文件已经存在,不能再次上传!"));
    EXPECT_EQ(Mail_Count(), 2) << "the duplicate was not sent";

    // After a fresh read from the server, the rows match what the upload listed at once.
    window->On_Refresh_Button_Click();
    Wait_Idle();
    Select_Directory(G("我的软件"));
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"old.txt", G("新 文件.txt")}));
}

TEST_F(Net_Disk_Fixture, UploadWithSmtpUnreachableBeepsAndSaysSo)
{
    Open();
    // Nothing listens on the SMTP port, so the connection is refused at once.
    Log_In(Unused_Port(), servers.pop3_port, servers.password);
    program.Write("f.txt", "f");
    Dialog_Script::Answer_Text(program.Path("f.txt"));
    Click(Find_Control<QPushButton>(window, "按钮_上传文件"));
    Wait_Idle();
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    EXPECT_EQ(Status(), G("! 连接不到远程邮件发送服务器!请检测您的网络连接或者您的邮箱发送服务器设置!"));
    // A failed upload adds no row.
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {});
}

TEST_F(Net_Disk_Fixture, GbkNamesWithTheByteOfABackslashAreKeptWhole)
{
    Open();
    Select_Directory(G("我的软件"));
    const std::vector<std::string> names = {G("謀略.txt"), G("昞昞.txt"), G("誠 衆.txt")};
    // Each upload waits until idle, and its file dialog and result box are discarded, so that
    // every name is stored before the refresh reads them back.
    for (const std::string &name : names) {
        program.Write(G("本地/") + name, name);
        Dialog_Script::Answer_Text(program.Path(G("本地/") + name));
        Click(Find_Control<QPushButton>(window, "按钮_上传文件"));
        Wait_Idle();
        Dialog_Script::Take_Shown();
    }
    window->On_Refresh_Button_Click();
    Wait_Idle();
    Select_Directory(G("我的软件"));
    std::vector<std::string> rows = Row_Texts();
    // Both lists are sorted because only the set of names is checked, not the list's order.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << "the names as read back from the mailbox";
}

TEST_F(Net_Disk_Fixture, DroppedFileShowsTheWaitingFrameAndUploadsAfterTheDelay)
{
    Open();
    program.Write("dropped.rar", "rar");
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(Files::Native_Path(program.Path("dropped.rar")).string()))});
    // The drag-enter must be accepted, or the viewport would not take the drop that follows.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "a local file is welcome";
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &drop);
    // Right after the drop, the waiting frame shows and no row exists yet. The row appears only
    // once the delay has passed and the upload has ended.
    EXPECT_TRUE(Find_Control<QWidget>(window, "传输等待框_上传")->isVisible());
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {}) << "the upload waits for the drop delay";
    EXPECT_TRUE(QTest::qWaitFor([this] { return Row_Texts() == std::vector<std::string> {"dropped.rar"}; }, 60000));
}

TEST_F(Net_Disk_Fixture, DirectoryCreationSendsAMarkerAndRefusesExistingNames)
{
    Open();
    Dialog_Script::Answer_Text(G("新 目录"));
    Click(Find_Control<QPushButton>(window, "按钮_创建目录"));
    // The transient status is replaced by the welcome text once the directory exists. Waiting for
    // its prefix orders the checks after that.
    ASSERT_TRUE(Wait_Status(G(" ::: 欢迎使用ZANTO")));
    EXPECT_EQ(Tree_Texts(), With_System_Directories({G("新 目录")}));
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, G("成功创建目录到网络U盘!"));
    EXPECT_EQ(Status(), G(" ::: 欢迎使用ZANTO,希望得到大家的支持! - 您的文件安心存放在自己的邮箱里"));

    // A system directory's name and the name just created are both refused with the same box.
    for (const std::string &refused : {G("我的图片"), G("新 目录")}) {
        Dialog_Script::Answer_Text(refused);
        Click(Find_Control<QPushButton>(window, "按钮_创建目录"));
        shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, G("创建失败:您输入的目录名已经存在!"));
    }
    // A name of blanks only shows the input box and nothing more: no result box and no mail.
    Dialog_Script::Answer_Text("   ");
    Click(Find_Control<QPushButton>(window, "按钮_创建目录"));
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u) << "blanks only: nothing happens";

    window->On_Refresh_Button_Click();
    Wait_Idle();
    EXPECT_EQ(Tree_Texts(), With_System_Directories({G("新 目录")})) << "the marker mail keeps the directory";
    // The only mail is the directory's marker; directory creation sends no other.
    EXPECT_EQ(Mail_Count(), 1);
}

// ---- Download

TEST_F(Net_Disk_Fixture, DownloadWritesTheFileAndOpensItThroughTheDesktop)
{
    // The pattern covers every byte value, zero included, so the download must keep binary data.
    // Adding i/251 keeps it from repeating every 256 bytes, so a shifted or misplaced block would
    // not compare equal.
    std::string data(300000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    Store(G("我的图片"), G("图 片.png"), data);
    Desktop_Viewers viewer(true, "image/png;"); // the desktop has a viewer for the file's type
    Open();
    Select_Directory(G("我的图片"));
    Select_Rows({G("图 片.png")});
    const std::string target = program.Path(G("保存/下 载.png"));
    Files::Create_Folder(program.Path(G("保存")));
    Dialog_Script::Answer_Text(target);
    // The yes answers the question after a successful download, so the file is opened through
    // Desktop, whose recorded openings are checked below.
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
    Wait_Idle();
    EXPECT_EQ(Status(), G(" ::: 下载远程文件成功!"));
    EXPECT_TRUE(Files::Read_File(target) == data);
    EXPECT_EQ(Desktop::Take_Opened(), std::vector<std::string> {target});
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, G("下载成功"));
    EXPECT_EQ(shown[1].flags, 0x24);
    // The text after '/' is the total size in K, taken from the mail's size on the server. A mail
    // of 410000 bytes gives "/400K".
    const std::string bytes = Codec::From_Unicode(Find_Control<QLabel>(window, "标签_下载字节")->text());
    EXPECT_EQ(bytes.substr(bytes.find('/')), "/" + std::to_string(Mail_Size(1) / 1024) + "K");
}

// A name in a shared folder may be another user's link to one of this user's files: the download
// replaces the name chosen, never the file a link there points to.
TEST_F(Net_Disk_Fixture, ADownloadSavedOverALinkReplacesTheLinkNotWhatItPointsTo)
{
    Store("d", "got.txt", "downloaded");
    Open();
    program.Write("precious.txt", "the user's own");
    Files::Create_Folder(program.Path("shared"));
    const std::string link = program.Path("shared/x");
    // shared/x is a link to precious.txt. Saving under that name must replace the link itself.
    ASSERT_EQ(::symlink(Files::Native_Path(program.Path("precious.txt")).c_str(), Files::Native_Path(link).c_str()), 0);
    Select_Directory("d");
    Select_Rows({"got.txt"});
    Dialog_Script::Answer_Text(link);
    // No answers the open question, so nothing is opened on the desktop.
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
    Wait_Idle();
    EXPECT_EQ(Status(), G(" ::: 下载远程文件成功!"));
    EXPECT_EQ(program.Read("precious.txt"), "the user's own");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(Files::Native_Path(link).c_str(), &st), 0);
    // lstat looks at the name itself, not what it points to. A regular file here shows the link
    // was replaced rather than written through.
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced by the file";
    EXPECT_EQ(Files::Read_File(link), "downloaded");
}

TEST_F(Net_Disk_Fixture, DownloadRefusalsAndFailuresWriteNothing)
{
    Store("d", "one.txt", "1");
    Store("d", "two.txt", "2");
    Store("d", "empty.txt", std::nullopt);
    Open();
    Select_Directory("d");
    const std::string target = program.Path("out.txt");

    // Two rows are refused before the save dialog, so only the refusal box is shown.
    Select_Rows({"one.txt", "two.txt"});
    Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "no save dialog for two rows";
    EXPECT_EQ(shown[0].text, G("不能同时下载多项!"));

    // A store mail without attachment is rejected after the save dialog and writes nothing.
    Select_Rows({"empty.txt"});
    Dialog_Script::Answer_Text(target);
    Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
    Wait_Idle();
    EXPECT_EQ(Status(),
              G(" ::: 不能成功下载文件! 文件中不具有真实文件或者U盘序号(邮件接收)号错误,您可以尝试[刷新]命令后下载!"));

    // Another program deleted mail 1: the row of mail 3 names a number that no longer exists;
    // then an ordinary mail took the number of "two.txt". Neither is fetched; the disk is read again.
    Delete_Elsewhere(1);
    Send_Plain("ordinary");
    // Each attempt must end with the mail-changed box and a new read. The rows of the second
    // iteration therefore carry the numbers of that new read.
    for (const std::string &row : {std::string("empty.txt"), std::string("two.txt")}) {
        if (row == "two.txt")
            Delete_Elsewhere(1); // after the refresh "two.txt" was mail 1; now the ordinary mail is
        Select_Directory("d");
        Select_Rows({row});
        Dialog_Script::Take_Shown();
        Dialog_Script::Answer_Text(target);
        Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
        Wait_Idle();
        shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 2u) << row;
        EXPECT_EQ(shown[1].title, G("邮件已经改变")) << row;
        EXPECT_EQ(Status(), G(" ::: 获取网络U盘数据成功!")) << "the disk was read again";
    }
    // Neither refused attempt wrote the target or opened anything on the desktop.
    EXPECT_FALSE(Files::Exists(target));
    EXPECT_EQ(Desktop::Take_Opened(), std::vector<std::string> {});
}

TEST_F(Net_Disk_Fixture, DownloadCutOrCancelledMidwayLeavesNoFile)
{
    // At 12 MB, the download is still running when the relay stops forwarding after 4 MB.
    const std::string big(12 * 1024 * 1024, 'z');
    Store("big", "big.bin", big);
    QProcess relay; // the download's line runs through it and hangs after 4 MB, until the test cuts it
    std::string error;
    const auto port =
        Python_Helper::Start(relay,
                             {QString::fromStdString(Source_Directory() + "/tests/netdisk/delay_relay.py"),
                              QString::number(servers.pop3_port), "1", QString::number(4 * 1024 * 1024)},
                             &error);
    ASSERT_TRUE(port) << error;
    // Only POP3 runs through the relay; sending goes straight to the server.
    Log_In(servers.smtp_port, std::stoi(*port), servers.password);
    Open();
    Select_Directory("big");
    struct Case
    {
        const char *why;
        std::function<void()> interrupt;
        std::string status_prefix;
    };
    // The kill case comes last: after it, nothing listens on the relay's port any more.
    const std::vector<Case> cases = {
        {"cancel", [this] { Click(Find_Control<QPushButton>(window, "按钮_取消下载")); },
         G(" ::: 您取消了网络U盘文件下载!")},
        {"session cut on the way", [&relay] { relay.kill(); }, G(" ::: 网络U盘文件下载失败!出现意外中断! 错误信息:")},
    };
    for (const Case &c : cases) {
        const std::string target = program.Path(std::string("big-") + c.why);
        Select_Rows({"big.bin"});
        auto *bytes = Find_Control<QLabel>(window, "标签_下载字节");
        // The label is cleared so the wait below sees this download's first progress, not the
        // previous case's.
        bytes->clear();
        Dialog_Script::Answer_Text(target);
        Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
        // Interrupting only once bytes are shown puts the cut or cancel midway through the
        // transfer.
        ASSERT_TRUE(QTest::qWaitFor([bytes] { return !bytes->text().isEmpty(); }, 20000)) << c.why;
        c.interrupt();
        Wait_Idle();
        EXPECT_EQ(Status().rfind(c.status_prefix, 0), 0u) << c.why << ": " << Codec::To_Utf8(Status());
        // No partial file is left under the chosen name, whether the download was cancelled or
        // cut.
        EXPECT_FALSE(Files::Exists(target)) << c.why;
    }
}

// ---- Delete

TEST_F(Net_Disk_Fixture, DeletingFilesHidesThemAndRemovesTheirMails)
{
    Store("w", "a.txt", "a");
    Store("w", "b.txt", "b");
    Store("w", "c.txt", "c");
    Open();
    Select_Directory("w");
    Select_Rows({"a.txt", "c.txt"});
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    // The rows disappear first, then the success status shows, and the tree is enabled again once
    // the job has ended.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Row_Texts() == std::vector<std::string> {"b.txt"}; }, 60000));
    EXPECT_TRUE(Wait_Status(G(" ::: 文件删除成功!")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Tree()->isEnabled(); }, 60000));

    // Without a current or selected row, the delete button returns before asking anything.
    List()->setCurrentItem(nullptr);
    List()->clearSelection();
    Dialog_Script::Take_Shown();
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 0u) << "no current row: nothing is asked";
    window->On_Refresh_Button_Click(); // the session ends and the deletions take effect
    Wait_Idle();
    Select_Directory("w");
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {"b.txt"});
}

TEST_F(Net_Disk_Fixture, DirectoryDeleteEmptiesSystemDirectoriesAndRemovesOthers)
{
    Store(G("我的图片"), "p.png", "p");
    Store("extra", "e.txt", "e");
    // The "." marker makes extra an explicit directory. Its deletion must remove the marker too,
    // or the directory would come back on the refresh.
    Store("extra", ".", std::nullopt);
    Store("keep", "k.txt", "k");
    Open();
    // The system directory is emptied but stays in the tree, while extra disappears. This is
    // checked against the tree both before and after a fresh read.
    for (const std::string &directory : {G("我的图片"), std::string("extra")}) {
        Select_Directory(directory);
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        Click(Find_Control<QPushButton>(window, "按钮_删除目录"));
        ASSERT_TRUE(Wait_Status(G(" ::: 目录成功被删除!"))) << Codec::To_Utf8(Status());
        Dialog_Script::Take_Shown();
        // Clearing the label lets the next Wait_Status match only the new status, not the previous
        // case's.
        Find_Control<QLabel>(window, "标签_说明显示")->clear();
    }
    EXPECT_EQ(Tree_Texts(), With_System_Directories({"keep"}));
    window->On_Refresh_Button_Click();
    Wait_Idle();
    EXPECT_EQ(Tree_Texts(), With_System_Directories({"keep"}));
    // Only keep's k.txt is left on the server.
    EXPECT_EQ(Mail_Count(), 1);
}

TEST_F(Net_Disk_Fixture, DeleteIsConfirmedByTheServerBeforeItIsReported)
{
    Store("x", "1.txt", "1");
    Store("x", "2.txt", "2");
    Open();
    Select_Directory("x");
    Select_Rows({"1.txt"});
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    ASSERT_TRUE(Wait_Status(G(" ::: 文件删除成功!")));
    // The server drops every session of the user now: a deletion still pending would be rolled back.
    QProcess::execute(
        "doveadm", {"-c", QString::fromStdString(servers.dovecot_conf), "kick", QString::fromStdString(servers.user)});
    EXPECT_EQ(Mail_Count(), 1) << "the deletion was final when it was reported";

    // The next delete without a refresh works on the numbers the server gave after the first.
    Select_Directory("x");
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    // The directory delete must find 2.txt, which is now mail 1 instead of 2, without a refresh in
    // between.
    window->On_Delete_Dir_Button_Click();
    ASSERT_TRUE(Wait_Status(G(" ::: 目录成功被删除!"))) << Codec::To_Utf8(Status());
    EXPECT_EQ(Mail_Count(), 0);
}

TEST_F(Net_Disk_Fixture, ARowWhoseNumberNowNamesAnotherMailIsNeitherDeletedNorDownloaded)
{
    Store("x", "a.txt", "a");
    Store("x", "b.txt", "b");
    Store("x", "c.txt", "c");
    Open();
    Delete_Elsewhere(1);  // b and c move down one number
    Send_Plain("friend"); // and an ordinary mail takes number 3, the number of the row "c.txt"
    Select_Directory("x");
    Select_Rows({"c.txt"});
    Dialog_Script::Take_Shown();
    Find_Control<QLabel>(window, "标签_说明显示")->clear();
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    ASSERT_TRUE(Wait_Status(G(" ::: 获取网络U盘数据成功!"))) << "the disk was read again";
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, G("邮件已经改变"));
    // The server still holds b.txt, c.txt and the friend's mail; the changed row deleted none of
    // them.
    EXPECT_EQ(Mail_Count(), 3) << "the friend's mail was not deleted";

    Delete_Elsewhere(1); // now the row "b.txt" (mail 1) names the store mail of c.txt
    Select_Directory("x");
    Select_Rows({"b.txt"});
    const std::string target = program.Path("b.txt");
    Dialog_Script::Answer_Text(target);
    Click(Find_Control<QPushButton>(window, "按钮_下载文件"));
    Wait_Idle();
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, G("邮件已经改变"));
    // The download was refused, so the chosen name holds no bytes of the mail now at that number.
    EXPECT_FALSE(Files::Exists(target)) << "no other file's bytes under the chosen name";
}

// Two files chosen as one delete; another program removed a mail between the listing and the
// delete, so the second row's number no longer holds: the first file's mail is not deleted either,
// and the box says that nothing was.
TEST_F(Net_Disk_Fixture, ADeleteStoppedAtAChangedMailDeletesNothingAndSaysSo)
{
    Store("x", "a.txt", "a");
    Store("x", "b.txt", "b");
    Store("x", "c.txt", "c");
    Open();
    Delete_Elsewhere(2); // c.txt moves from number 3 to 2; a.txt keeps number 1
    Select_Directory("x");
    Select_Rows({"a.txt", "c.txt"});
    Dialog_Script::Take_Shown();
    Find_Control<QLabel>(window, "标签_说明显示")->clear();
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    ASSERT_TRUE(Wait_Status(G(" ::: 获取网络U盘数据成功!"))) << "the disk was read again";
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, G("邮件已经改变"));
    // The box must say that none of the chosen files was deleted, not only that a mail changed.
    EXPECT_NE(shown[1].text.find(G("这次选择的文件都没有删除")), std::string::npos) << Codec::To_Utf8(shown[1].text);
    Wait_Idle();
    // Even a.txt, whose number still held, was kept: the whole delete stops at the first changed
    // row.
    EXPECT_EQ(Mail_Count(), 2) << "the server kept both";
    Select_Directory("x");
    EXPECT_EQ(Row_Texts(), (std::vector<std::string> {"a.txt", "c.txt"}));
}

TEST_F(Net_Disk_Fixture, DeleteWithoutSmtpDeletesNothing)
{
    Store("s", "s.txt", "s");
    Open();
    // With the sending server unreachable, the delete stops before removing anything, and the row
    // stays.
    Log_In(Unused_Port(), servers.pop3_port, servers.password);
    Select_Directory("s");
    Select_Rows({"s.txt"});
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    ASSERT_TRUE(Wait_Status(G(" ::: 连接不到远程服务器,请检测您的网络连接和连接帐号信息!")));
    EXPECT_EQ(Row_Texts(), std::vector<std::string> {"s.txt"});

    Log_In(servers.smtp_port, Unused_Port(), servers.password); // now the receiving server is missing
    Select_Rows({"s.txt"});
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click(Find_Control<QPushButton>(window, "按钮_删除文件"));
    // Only a prefix is matched because the connection error's text goes on after the code.
    ASSERT_TRUE(Wait_Status(G(" ::: 连接邮件接收服务器失败,没有删除任何文件! 错误信息:服务器拒绝连接 (ECONNREFUSED")))
        << Codec::To_Utf8(Status());
    EXPECT_EQ(Mail_Count(), 1);
}

// ---- The window

TEST_F(Net_Disk_Fixture, ClosingFollowsTheContractAndHelpOpensItsFile)
{
    Open();
    // With no help file in the program folder, the help button opens nothing.
    window->findChild<QAbstractButton *>(QStringLiteral("图形按钮4"))->click();
    EXPECT_EQ(Desktop::Take_Opened(), std::vector<std::string> {}) << "no help file in this program folder";
    program.Write(G("使用说明.chm"), "help");
    {
        // While no viewer exists, the help file cannot be opened, and a box says so instead of
        // failing silently.
        Desktop_Viewers no_viewer(false);
        Dialog_Script::Take_Shown();
        window->findChild<QAbstractButton *>(QStringLiteral("图形按钮4"))->click();
        EXPECT_TRUE(Desktop::Take_Opened().empty());
        const std::vector<Dialog_Script::Shown> shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u) << "the user learns why no help appears";
        EXPECT_EQ(shown[0].title, G("无法打开帮助"));
    }
    Desktop_Viewers viewer(true);
    window->findChild<QAbstractButton *>(QStringLiteral("图形按钮4"))->click();
    EXPECT_EQ(Desktop::Take_Opened(), std::vector<std::string> {program.Path(G("使用说明.chm"))});

    // A window marked as opened from the menu leaves the main window alone when it closes, so
    // restored stays 0.
    window->Keep_Opening({.from_menu = true});
    window->findChild<QAbstractButton *>(QStringLiteral("图形按钮_关闭窗口"))->click();
    EXPECT_FALSE(Windows::Is_Loaded<Net_Disk_Window>());
    EXPECT_EQ(shell.restored, 0);
    window = nullptr;
    // The closed window is only scheduled for deletion; this deletes it before the next Open loads
    // a new one.
    Delete_Destroyed_Windows();

    Open();
    window->On_Exit_Menu_Click();
    EXPECT_EQ(shell.restored, 1) << "opened from its picture button: the main window comes back";
    window = nullptr;
    Delete_Destroyed_Windows();

    Open();
    // Changing the account opens the login tool and does not restore the main window.
    window->On_Change_Account_Menu_Click();
    EXPECT_EQ(shell.opened.back(), Shell_Link::Tool::Login);
    EXPECT_EQ(shell.restored, 1) << "the login window is loaded: nothing changes";
    window = nullptr;
}

TEST(Net_Disk_List, PicturesFollowTheTextAfterTheLastDot)
{
    // The text after the last dot picks the picture, and case does not matter ("song.Mp3",
    // "图片.PNG"). Only exact spellings match: "x.jpeg" gets the same picture as "noext" and "a.",
    // while "x.JEPG" gets another.
    const std::vector<std::pair<std::string, int>> cases = {
        {"a.b.txt", 1}, {"a.7zip", 4},   {"song.Mp3", 0}, {"x.JEPG", 2}, {"x.jpeg", 5},
        {"noext", 5},   {"tool.exe", 3}, {"x.rtf ", 1},   {"a.", 5},     {G("图片.PNG"), 2},
    };
    for (const auto &[name, picture] : cases)
        EXPECT_EQ(File_Picture(name), picture) << name;
}

TEST(Net_Disk_List, SaveDialogOffersAPlainFileNameOnly)
{
    // Each row name maps to the file name the save dialog offers. Both '/' and '\\' end a path
    // part, and a name that ends in a separator or is "." or ".." offers nothing. A newline is
    // dropped, so "a\nb.txt" offers "ab.txt".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"report.doc", "report.doc"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\x.txt", "x.txt"},
        {"/abs/path/y.bin", "y.bin"},
        {"..", ""},
        {".", ""},
        {"dir/", ""},
        {G("文件 名.txt"), G("文件 名.txt")},
        {"a\nb.txt", "ab.txt"},
        {G("謀略.txt"), G("謀略.txt")}, // second bytes 0x5C are no path separators
        {G("昞昞.txt"), G("昞昞.txt")},
        {G("誠/衆.txt"), G("衆.txt")},
    };
    for (const auto &[row, offered] : cases)
        EXPECT_EQ(Net_Disk_Window::Save_Name_For(row), offered) << row;
}

} // namespace
