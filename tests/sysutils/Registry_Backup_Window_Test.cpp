/*
 * Tests the registry backup window by clicking its buttons with scripted dialog answers and a
 * recording shell, then checking the message boxes, the status caption, the busy picture and the
 * scratch folder that each operation leaves. The fixture points the program's temp directory at a
 * fresh folder and resets the backup mode before each test. After each test it waits until every
 * busy-on has a matching busy-off, closes the window and requires an empty scratch folder. Tests
 * that read or write real settings live in Registry_Session, which acts only inside a child on a
 * private session bus; a parent test starts that child and expects its six tests to pass.
 */
#include "sysutils/Registry_Backup_Window.h"

#include "Private_Settings.h"
#include "Recording_Shell.h"
#include "Sysutils_Test_Support.h"
#include "Temp_Program.h"
#include "Zip_Craft.h"
#include "common/Process_State.h"
#include "platform/archive/Archive.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>
#include <unistd.h>

namespace {

using Private_Settings::Dconf;

bool Wait_Until(const std::function<bool()> &done)
{
    // Polls every 10 ms for up to 60000 ms of waiting, then checks once more after the loop so a
    // condition met during the last wait still counts.
    for (int waited = 0; waited < 60000; waited += 10) {
        if (done())
            return true;
        // qWait runs the event loop, so signals queued by worker threads are delivered while
        // polling.
        QTest::qWait(10);
    }
    return done();
}

// Each test gets its own Temp_Program and Recording_Shell, and so its own folders and its own
// record of shell calls.
class Registry_Window_Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dialogs then take their answers from Answer_Text, and each shown dialog is recorded for
        // Take_Shown instead of waiting for a user.
        Dialog_Script::Enable(true);
        // Mode 0 keeps a load interactive; tests set 32 or 64 so that opening from the menu starts
        // a backup or a restore at once.
        State().Registry_Backup_Mode = 0;
        Files::Create_Folder(Temp());
        // Sending scratch work into the fixture's temp folder is what lets Temp_Is_Empty check
        // that each operation removes its scratch folder.
        Program::Set_Temp_Directory(Temp());
    }
    void TearDown() override
    {
        // Workers are awaited before the window is closed, so the window is not torn down under a
        // running job and the emptiness check sees the final state.
        EXPECT_TRUE(Wait_Until([&] { return Work_Done(); })) << "a worker is still running";
        Close_Window<Registry_Backup_Window>();
        EXPECT_TRUE(Temp_Is_Empty()) << "the scratch folder is removed after every operation";
        Dialog_Script::Enable(false);
    }

    /** Loads the window as the shell does from the main menu: it knows how it was opened before it starts. */
    static Registry_Backup_Window *Load_From_Menu()
    {
        auto *window = new Registry_Backup_Window();
        // Set before Show, so the window already knows it came from the menu when its show-time
        // logic runs.
        window->Keep_Opening({.from_menu = true});
        Windows::Remember(std::type_index(typeid(Registry_Backup_Window)), window);
        Windows::Show(window, false);
        // Looked up again rather than returning window, because a cancelled unattended load closes
        // the window during Show and this then yields null.
        return Windows::Find<Registry_Backup_Window>();
    }
    std::string Temp() const { return m_program.Path("temp"); }
    bool Temp_Is_Empty() const { return QDir(QString::fromStdString(Files::Native_Path(Temp()).string())).isEmpty(); }
    /** Each worker turns the busy picture on and, as its very last step, off. */
    bool Work_Done() const
    {
        // Example: busy {true, false, true} gives 2 on and 1 off, so work is not done; one more
        // false makes it done; an empty list counts as done.
        int on = int(std::count(m_shell.busy.begin(), m_shell.busy.end(), true));
        return std::count(m_shell.busy.begin(), m_shell.busy.end(), false) >= on;
    }
    /** Starts the operation with the button and waits until its worker is done. */
    void Run_Operation(const char *button, const std::string &file)
    {
        // Before the click the list is already balanced, so Work_Done alone would pass at once;
        // requiring two new entries (on and off) waits for this operation's worker.
        size_t before = m_shell.busy.size();
        // Queued before the click, because the button opens its file dialog while handling the
        // click.
        Dialog_Script::Answer_Text(file);
        QTest::mouseClick(Find_Control<QPushButton>(Windows::Find<Registry_Backup_Window>(), button), Qt::LeftButton);
        ASSERT_TRUE(Wait_Until([&] { return m_shell.busy.size() >= before + 2 && Work_Done(); }));
    }
    void Backup(const std::string &file) { Run_Operation("按钮_备份注册表", file); }
    void Restore(const std::string &file) { Run_Operation("按钮_恢复注册表", file); }
    /** The message boxes shown since the last call (file dialogs left out). */
    std::vector<Dialog_Script::Shown> Messages()
    {
        std::vector<Dialog_Script::Shown> messages;
        // Take_Shown empties the record, so each call sees only dialogs since the previous call;
        // tests also call Messages just to discard old ones.
        for (auto &shown : Dialog_Script::Take_Shown())
            if (shown.kind == "message")
                messages.push_back(shown);
        return messages;
    }
    std::string Status()
    {
        return Controls::Caption(Find_Control<QLabel>(Windows::Find<Registry_Backup_Window>(), "标签_说明"));
    }
    /** An archive as a backup of these settings would be. */
    std::string Backup_Archive(const std::string &settings)
    {
        // Each call overwrites the same crafted.rbak, holding one deflated entry named RegBack.reg
        // with the given text.
        std::string path = m_program.Path("crafted.rbak");
        m_program.Write("crafted.rbak", Zip_Craft::Archive({Zip_Craft::Deflated("RegBack.reg", settings)}));
        return path;
    }

    Temp_Program m_program;
    // Records busy-picture toggles, reminder-timer intervals and how often the main window was
    // restored, in call order.
    Recording_Shell m_shell;
};

// ---- without a settings service ----

TEST_F(Registry_Window_Fixture, WithoutDconfOrASessionBusTheProgramCannotStart)
{
    // The empty folder serves as PATH, so no dconf program can be found, and as XDG_RUNTIME_DIR,
    // so no bus socket is there.
    QTemporaryDir empty;
    struct Case
    {
        const char *name;
        const char *variable;
        QByteArray value;
    } cases[] = {
        {"no dconf", "PATH", empty.path().toUtf8()},
        {"no session bus", "DBUS_SESSION_BUS_ADDRESS", QByteArray()},
    };
    Windows::Load<Registry_Backup_Window>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Environment_Guard variable(c.variable, c.value);
        Environment_Guard runtime("XDG_RUNTIME_DIR", empty.path().toUtf8());
        // The guard leaves an empty value set; the bus case needs the variable absent, so it is
        // unset here, and the guard still restores the old value afterwards.
        if (c.value.isEmpty())
            qunsetenv(c.variable);
        const std::string file = m_program.Path("backup.rbak");
        Backup(file);
        // A backup whose program cannot start shows nothing, leaves the status at its starting
        // caption and writes no file.
        EXPECT_TRUE(Messages().empty()) << "no message when the program cannot start";
        EXPECT_EQ(Status(), G("::: 开始备份注册表文件..."));
        EXPECT_FALSE(Files::Exists(file));

        // A restore that cannot start reports failure, and the busy picture must still end hidden.
        Restore(Backup_Archive("[org/zanto/test]\ngreeting='x'\n"));
        auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, G("恢复注册表失败!"));
        EXPECT_EQ(messages[0].title, G("恢复失败"));
        EXPECT_EQ(messages[0].flags, 0x30);
        EXPECT_TRUE(Find_Control<QWidget>(Windows::Find<Registry_Backup_Window>(), "图片框_备份等待")->isHidden());
    }
}

TEST_F(Registry_Window_Fixture, CancellingTheDialogClosesOnlyAnUnattendedWindow)
{
    Registry_Backup_Window *window = Windows::Load<Registry_Backup_Window>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(689, 445));
    EXPECT_EQ(Status(), G("::: 欢迎使用ZANTO超级网络&电脑辅助工具!"));
    // A null answer cancels the file dialog.
    Dialog_Script::Answer_Text(std::nullopt);
    QTest::mouseClick(Find_Control<QPushButton>(window, "按钮_备份注册表"), Qt::LeftButton);
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("请输入要保存的注册表备份文件名"));
    EXPECT_EQ(shown[0].text, G("注册表备份文件(*.rbak)|*.rbak|所有文件(*.*)|*.*"));
    EXPECT_EQ(shown[0].flags, 1) << "a save dialog";
    EXPECT_TRUE(Windows::Is_Loaded<Registry_Backup_Window>());
    // An interactive cancel records the intervals 0 then 1000 and leaves the window loaded.
    EXPECT_EQ(m_shell.reminder_timer, (std::vector<int> {0, 1000}));
    Windows::Destroy<Registry_Backup_Window>();
    // Destroying an interactively loaded window restores the main window once.
    EXPECT_EQ(m_shell.restored, 1);

    // In both unattended modes a cancel closes the window at once, records three intervals, leaves
    // the main window untouched and resets the mode to 0.
    for (int mode : {32, 64}) {
        SCOPED_TRACE(mode);
        m_shell.reminder_timer.clear();
        m_shell.restored = 0;
        State().Registry_Backup_Mode = mode;
        Dialog_Script::Answer_Text(std::nullopt);
        EXPECT_EQ(Load_From_Menu(), nullptr) << "closed at once";
        shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title,
                  mode == 32 ? G("请输入要保存的注册表备份文件名") : G("请选择一个注册表备份文件(*.rbak)"));
        EXPECT_EQ(m_shell.reminder_timer, (std::vector<int> {0, 1000, 1000}));
        EXPECT_EQ(m_shell.restored, 0) << "the main window stays as it was";
        EXPECT_EQ(State().Registry_Backup_Mode, 0);
    }
}

TEST_F(Registry_Window_Fixture, TheDefaultBackupNameStartsWithTheDateAndEndsWithTheExtension)
{
    // Month and day appear unpadded, while hours, minutes and seconds keep two digits.
    EXPECT_EQ(Registry_Backup_Window::Default_Backup_Name(Clock::Make(2026, 3, 5, 14, 5, 9)),
              "2026-3-5 " + G("14时05分09秒") + ".rbak");
}

// ---- inside the private session ----

TEST(Registry_Backup_Window, SettingsTestsPassInAPrivateSessionBus)
{
    // The child runs this test binary too, and there this test is skipped so it does not start
    // another child.
    if (Private_Settings::In_Child())
        GTEST_SKIP() << "this is the child";
    Private_Settings::Expect_Child_Tests_Pass("Registry_Session.*", 6);
}

class Registry_Session : public Registry_Window_Fixture
{
protected:
    void SetUp() override
    {
        // Outside the child this fixture skips, and the private-bus check comes before any dconf
        // write.
        if (!Private_Settings::In_Child())
            GTEST_SKIP() << "runs inside the private session bus only";
        ASSERT_TRUE(Private_Settings::Are_Private()) << "never touch settings unless they are the private ones";
        Registry_Window_Fixture::SetUp();
        // Every session test starts from the same known greeting value.
        Dconf({"write", "/org/zanto/test/greeting", "'first'"});
        ASSERT_EQ(Greeting(), "'first'");
    }
    void TearDown() override
    {
        // Outside the child SetUp skipped before the base SetUp ran, so the base teardown checks
        // are skipped too.
        if (Private_Settings::In_Child())
            Registry_Window_Fixture::TearDown();
    }
    static std::string Greeting() { return Dconf({"read", "/org/zanto/test/greeting"}); }
};

TEST_F(Registry_Session, InteractiveBackupThenRestoreBringsAChangedKeyBack)
{
    Windows::Load<Registry_Backup_Window>();
    // A name with a space checks that the path reaches the archiver and the dialogs whole.
    const std::string file = m_program.Path(G("备份 一") + ".rbak");
    Backup(file);
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, G("已经成功压缩备份注册表文件!"));
    EXPECT_EQ(messages[0].title, G("压缩备份成功"));
    EXPECT_EQ(messages[0].flags, 0);
    EXPECT_EQ(Status(), G("::: 注册表文件压缩备份完成!"));
    EXPECT_TRUE(Temp_Is_Empty());
    // The archive holds the one settings file.
    std::string unpacked = m_program.Path("unpacked");
    ASSERT_TRUE(Archive::Extract(file, unpacked));
    EXPECT_EQ(QDir(QString::fromStdString(Files::Native_Path(unpacked).string()))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList {"RegBack.reg"});
    // The dump must hold the value the greeting had at backup time.
    EXPECT_NE(Files::Read_File(unpacked + "/RegBack.reg").find("greeting='first'"), std::string::npos);

    Dconf({"write", "/org/zanto/test/greeting", "'second'"});
    Restore(file);
    messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, G("成功恢复您的注册表!"));
    EXPECT_EQ(messages[0].title, G("恢复注册表成功"));
    EXPECT_EQ(Greeting(), "'first'");
    EXPECT_EQ(Status(), G("::: 完成注册表恢复!"));
    EXPECT_TRUE(Windows::Is_Loaded<Registry_Backup_Window>());
    // Each of the two operations records 0 then 1000.
    EXPECT_EQ(m_shell.reminder_timer, (std::vector<int> {0, 1000, 0, 1000}));
}

TEST_F(Registry_Session, UnattendedBackupAndRestoreCloseTheHiddenWindowWhenDone)
{
    const std::string file = m_program.Path("menu.rbak");
    // Mode 32 backs up into file; mode 64 restores from that file after the greeting changed, so
    // ending at 'first' proves the restore ran.
    for (int mode : {32, 64}) {
        SCOPED_TRACE(mode);
        if (mode == 64)
            Dconf({"write", "/org/zanto/test/greeting", "'changed'"});
        State().Registry_Backup_Mode = mode;
        Dialog_Script::Answer_Text(file);
        Registry_Backup_Window *window = Load_From_Menu();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isHidden());
        // An unattended window closes itself once its operation ends.
        ASSERT_TRUE(Wait_Until([] { return !Windows::Is_Loaded<Registry_Backup_Window>(); }));
        auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, mode == 32 ? G("已经成功压缩备份注册表文件!") : G("成功恢复您的注册表!"));
        EXPECT_EQ(State().Registry_Backup_Mode, 0);
        EXPECT_EQ(m_shell.restored, 0);
        EXPECT_EQ(m_shell.busy.back(), false);
    }
    EXPECT_EQ(Greeting(), "'first'");
}

TEST_F(Registry_Session, BadRestoreFilesImportNothingAndLeaveNothingBehind)
{
    // A file named like the settings entry but placed beside the program root; no case may create
    // it.
    const std::string outside = m_program.Path("RegBack.reg");
    const std::string changed = "[org/zanto/test]\ngreeting='changed'\n";
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"not an archive", changed, "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"no settings file", Zip_Craft::Archive({Zip_Craft::Stored("Other.reg", changed)}),
         "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"climbing names",
         Zip_Craft::Archive(
             {Zip_Craft::Stored("../RegBack.reg", changed), Zip_Craft::Stored("../../RegBack.reg", changed)}),
         "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"absolute name", Zip_Craft::Archive({Zip_Craft::Stored(Files::Native_Path(outside).string(), changed)}),
         "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"a link",
         Zip_Craft::Archive({Zip_Craft::Stored("RegBack.reg", Files::Native_Path(outside).string(), 0120777)}),
         "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"huge entry", Zip_Craft::Archive({Zip_Craft::Zeros("RegBack.reg", 65)}),
         "解压缩您的注册表备份文件失败,请检测备份文件是否正确!"},
        {"settings dconf refuses",
         Zip_Craft::Archive({Zip_Craft::Stored("RegBack.reg", "[org/zanto/test]\ngreeting=not quoted\n")}),
         "恢复注册表失败!"},
    };
    Windows::Load<Registry_Backup_Window>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes over the same bad.rbak.
        m_program.Write("bad.rbak", c.bytes);
        // The last case extracts fine, but dconf rejects its value, so it is the only one with the
        // restore-failure message instead of the extraction one.
        Restore(m_program.Path("bad.rbak"));
        auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, G(c.message));
        EXPECT_EQ(messages[0].flags, 0x30);
        EXPECT_EQ(Greeting(), "'first'");
        EXPECT_TRUE(Temp_Is_Empty());
        EXPECT_FALSE(Files::Exists(outside));
    }
    // Climbing names must not write into the parent of the program folder either.
    EXPECT_FALSE(Files::Exists(m_program.Path("../RegBack.reg")));
}

TEST_F(Registry_Session, AScratchFolderThatCannotBeMadeFailsBothWays)
{
    Windows::Load<Registry_Backup_Window>();
    const std::string archive = Backup_Archive("[org/zanto/test]\ngreeting='changed'\n");
    // With a file as temp directory, no scratch folder can be created, so both operations fail
    // before touching settings.
    Program::Set_Temp_Directory(m_program.Path("crafted.rbak")); // a file, not a folder
    const std::string file = m_program.Path("backup.rbak");
    Backup(file);
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, G("压缩备份注册表文件失败!"));
    EXPECT_EQ(messages[0].title, G("压缩备份失败"));
    EXPECT_FALSE(Files::Exists(file));
    Restore(archive);
    messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, G("解压缩注册表备份文件失败"));
    EXPECT_EQ(Greeting(), "'first'");
    // Put back so the teardown checks the real scratch folder.
    Program::Set_Temp_Directory(Temp());
}

// Closing the window or quitting (which cancels every running work and waits for it) while an
// operation runs: no thread of it is left once that returns, its scratch folder is gone, a backup
// file is whole or not there, and the settings are restored whole or not at all.
TEST_F(Registry_Session, ClosingOrQuittingDuringAnOperationEndsItWithNothingHalfDone)
{
    Windows::Load<Registry_Backup_Window>();
    const std::string archive = m_program.Path("first.rbak");
    // The first backup captures 'first'; changing the greeting to 'second' then lets a finished
    // backup or restore be told apart from an earlier state.
    Backup(archive);
    Messages();
    Dconf({"write", "/org/zanto/test/greeting", "'second'"});
    struct Case
    {
        const char *name;
        const char *button;
        bool quit;
    } cases[] = {
        {"backup, window closed", "按钮_备份注册表", false},
        {"restore, window closed", "按钮_恢复注册表", false},
        {"backup, quit", "按钮_备份注册表", true},
        {"restore, quit", "按钮_恢复注册表", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool backup = std::string_view(c.button) == "按钮_备份注册表";
        const std::string file = backup ? m_program.Path("during.rbak") : archive;
        // Removed so the existence check below reflects only this run.
        Files::Delete_File(m_program.Path("during.rbak"));
        Registry_Backup_Window *window = Windows::Load<Registry_Backup_Window>();
        Dialog_Script::Answer_Text(file);
        QTest::mouseClick(Find_Control<QPushButton>(window, c.button), Qt::LeftButton);
        // Checked right after the click, so the work must be registered while the click is
        // handled.
        ASSERT_TRUE(Running_Work::Any()) << "the operation is running work that quitting asks about";
        if (c.quit) {
            Running_Work::Cancel_All();
            ASSERT_TRUE(Running_Work::Wait_All(10000, [] { QCoreApplication::processEvents(); }));
            EXPECT_TRUE(Find_Control<QWidget>(window, "图片框_备份等待")->isHidden());
            EXPECT_EQ(m_shell.busy.back(), false);
        } else {
            Close_Window<Registry_Backup_Window>();
            EXPECT_FALSE(Running_Work::Any()) << "the window waited for its job";
        }
        EXPECT_TRUE(Temp_Is_Empty()) << "the scratch folder is gone";
        // A cancelled backup may leave no file; if it left one, it must be a complete archive with
        // the current value.
        if (backup && Files::Exists(file)) {
            const std::string unpacked = m_program.Path("unpacked");
            EXPECT_TRUE(Archive::Extract_One(file, "RegBack.reg", unpacked, 1 << 20)) << "a whole archive";
            EXPECT_NE(Files::Read_File(unpacked + "/RegBack.reg").find("greeting='second'"), std::string::npos);
        }
        if (!backup) {
            const std::string greeting = Greeting();
            EXPECT_TRUE(greeting == "'first'" || greeting == "'second'") << greeting;
            // Reset so the next case starts from 'second' again.
            Dconf({"write", "/org/zanto/test/greeting", "'second'"});
        }
        Messages();
    }
}

// The settings programs this process started that still run.
int Running_Settings_Programs()
{
    int running = 0;
    // Scans every process entry, and each counted one must be named dconf, be a child of this
    // process and not be a zombie.
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The last ')' is searched for because the command name between parentheses may itself
        // hold spaces or parentheses.
        const qsizetype name_end = line.lastIndexOf(')');
        // Example: "123 (dconf) S 456 ..." leaves "S 456 ...", so fields[0] is the state S and
        // fields[1] is the parent id 456.
        const QStringList fields = line.mid(name_end + 2).split(' ');
        if (line.contains("(dconf)") && fields.size() > 1 && fields[1].toLongLong() == ::getpid() && fields[0] != "Z")
            ++running;
    }
    return running;
}

// Quitting while a restore of many keys is being loaded ends the settings program at once: no key
// of the file is written, nothing of the program outlives the quit, and the scratch file goes.
TEST_F(Registry_Session, QuittingDuringALongRestoreEndsTheLoadAndWritesNothing)
{
    std::string settings;
    // 3000 groups of 100 keys give 300000 keys, so the load runs long enough to be caught while it
    // runs.
    for (int group = 0; group < 3000; ++group) {
        settings += "[org/zanto/big/g" + std::to_string(group) + "]\n";
        for (int key = 0; key < 100; ++key)
            settings += "k" + std::to_string(key) + "=" + std::to_string(key) + "\n";
    }
    const std::string archive = Backup_Archive(settings);
    Registry_Backup_Window *window = Windows::Load<Registry_Backup_Window>();
    Dialog_Script::Answer_Text(archive);
    QTest::mouseClick(Find_Control<QPushButton>(window, "按钮_恢复注册表"), Qt::LeftButton);
    // Also stops once the work has ended, so a load that finishes too fast fails the next
    // assertion instead of polling for the full minute.
    ASSERT_TRUE(Wait_Until([] { return Running_Settings_Programs() > 0 || !Running_Work::Any(); }));
    ASSERT_EQ(Running_Settings_Programs(), 1) << "the load is under way";
    Running_Work::Cancel_All(); // what quitting does
    ASSERT_TRUE(Running_Work::Wait_All(10000, [] { QCoreApplication::processEvents(); }));
    EXPECT_EQ(Running_Settings_Programs(), 0);
    EXPECT_TRUE(Temp_Is_Empty()) << "the scratch file is gone";
    EXPECT_TRUE(Messages().empty());
    // The first and last keys of the file must both read empty, so no part of the load was
    // written.
    for (const char *key : {"/org/zanto/big/g0/k0", "/org/zanto/big/g2999/k99"})
        EXPECT_EQ(Dconf({"read", key}), "") << key;
    EXPECT_EQ(Greeting(), "'first'");
}

} // namespace
