/*
 * Tests the text formatting used by the process manager, then the window itself against real
 * processes. The fixture scripts dialogs before each test, and on teardown it closes the window
 * and fails if any message was shown. Child processes come from the program named by
 * ZANTO_THREAD_CHILD and run the requested number of threads. Rows are found by the process id
 * stored in column 0's UserRole, not by the shown text. Version info is read from prebuilt Windows
 * program files under ZANTO_PE_FIXTURES, plus damaged copies written to a temporary folder.
 */
#include "sysutils/Process_Texts.h"
#include "sysutils/Process_Window.h"

#include "Recording_Shell.h"
#include "Sysutils_Test_Support.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// Each item is converted back through Codec::From_Unicode, so the results compare directly with
// G(...) strings in the program's own encoding.
std::vector<std::string> Texts(const QListWidget *list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(Codec::From_Unicode(list->item(i)->text()));
    return texts;
}

std::string Fixture(const char *name) { return std::string(qgetenv("ZANTO_PE_FIXTURES").constData()) + "/" + name; }

// ---- texts ----

TEST(Process_Texts, IdsAndAddressesShowEightHexadecimalDigitsAtLeast)
{
    // Values up to 0xFFFFFFFF are padded to eight digits. Wider values keep every digit, so
    // 0x7F12345678AB gives twelve.
    const std::pair<std::uint64_t, const char *> cases[] = {{0, "00000000"},
                                                            {256, "00000100"},
                                                            {0xABCDEF, "00ABCDEF"},
                                                            {0xFFFFFFFF, "FFFFFFFF"},
                                                            {0x7F12345678AB, "7F12345678AB"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(Process_Texts::Hex8(value), text);
    // Pad_Hex8 pads a string to eight characters and leaves a longer one unchanged.
    EXPECT_EQ(Process_Window::Pad_Hex8(""), "00000000");
    EXPECT_EQ(Process_Window::Pad_Hex8("123456789"), "123456789");
}

TEST(Process_Texts, ModuleSizesInKilobytesToTwoDecimals)
{
    // Sizes are bytes divided by 1024, with at most two decimals and trailing zeros dropped: 12800
    // gives 12.5, 1000 gives 0.9765, shown as 0.98, 1546 gives 1.5098, shown as 1.51, and 1048581
    // gives 1024.0049, shown as 1024.
    const std::pair<std::uint64_t, const char *> cases[] = {
        {45056, "44 KB"}, {12800, "12.5 KB"},           {1000, "0.98 KB"},
        {0, "0 KB"},      {1024 * 1024 + 5, "1024 KB"}, {1536 + 10, "1.51 KB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(Process_Texts::Module_Size(bytes), text) << bytes;
}

TEST(Process_Texts, VersionValuesStartTwelveBytesIntoTheLineUnlessTheLabelIsLonger)
{
    for (const auto &row : Process_Texts::Version_Labels()) {
        std::string line = Process_Texts::Version_Line(row.label, "v");
        // The prefix is counted in bytes of the program's encoding. A shorter label is padded with
        // spaces so its value starts at byte 12, and a longer one puts its value straight after
        // the colon. In the example below, the three characters and the colon take 8 bytes, so
        // four spaces are added.
        size_t prefix = row.label.size() + G("：").size();
        EXPECT_EQ(line.size() - 1, std::max<size_t>(12, prefix)) << row.string_name;
        EXPECT_EQ(line.substr(0, prefix), row.label + G("："));
        EXPECT_EQ(line.back(), 'v');
    }
    EXPECT_EQ(Process_Texts::Version_Line(G("公司名"), "X"), G("公司名：") + "    X");
    // Index 8 is pinned because the window test expects this label's line at lines[8].
    EXPECT_EQ(Process_Texts::Version_Labels()[8].label, G("个人用编译版说明"));
}

TEST(Process_Texts, TheWorkingFolderKeepsTheChosenPathsSeparator)
{
    // The folder is everything up to and including the last '\\' or '/', whichever comes later.
    // With no separator the result is empty.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\tools\\a.exe", "C:\\tools\\"},
        {"C:\\a.exe", "C:\\"},
        {"/home/u/x/run.sh", "/home/u/x/"},
        {"C:\\mixed/dir\\b.txt", "C:\\mixed/dir\\"},
        {"a.exe", ""},
        // The second byte of this character is the byte of "\": it is no separator.
        {"/home/" + G("数") + "x", "/home/"},
    };
    for (const auto &[path, folder] : cases)
        EXPECT_EQ(Process_Texts::Folder_Of(path), folder) << path;
}

// ---- the window ----

class Process_Window_Test : public ::testing::Test
{
protected:
    // With scripting on, dialogs are recorded instead of shown. A test that expects a dialog must
    // take the record itself, or TearDown fails.
    void SetUp() override { Dialog_Script::Enable(true); }
    void TearDown() override
    {
        Close_Window<Process_Window>();
        EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "the process manager shows no message";
        Dialog_Script::Enable(false);
    }

    /** A real child process with this many threads, running until it is ended. */
    QProcess &Start_Child(int threads)
    {
        // Each QProcess is held by a unique_ptr, so the returned reference stays valid when the
        // vector grows. Any child still running is ended when the fixture is destroyed.
        auto &child = m_children.emplace_back(std::make_unique<QProcess>());
        child->start(qEnvironmentVariable("ZANTO_THREAD_CHILD"), {QString::number(threads)});
        // The child's first output is taken as the sign that it is running, so a list filled after
        // this sees it.
        EXPECT_TRUE(child->waitForReadyRead(60000)) << "the child did not start";
        return *child;
    }
    static std::uint32_t Id(const QProcess &process) { return std::uint32_t(process.processId()); }

    Process_Window *Open() { return Windows::Load<Process_Window>(); }
    QTreeWidget *Process_List()
    {
        return Find_Control<QTreeWidget>(Windows::Find<Process_Window>(), "超级列表框_进程信息");
    }
    QTreeWidget *Module_List()
    {
        return Find_Control<QTreeWidget>(Windows::Find<Process_Window>(), "超级列表框_进程模块信息");
    }
    QListWidget *Version_List()
    {
        return Find_Control<QListWidget>(Windows::Find<Process_Window>(), "列表框_版本信息");
    }
    void Click(const char *name)
    {
        QTest::mouseClick(Find_Control<QPushButton>(Windows::Find<Process_Window>(), name), Qt::LeftButton);
    }

    // Searches every top-level row for the id and returns null when no row holds it. Each test
    // calls it after a refill instead of keeping an item pointer.
    QTreeWidgetItem *Row_Of(std::uint32_t id)
    {
        QTreeWidget *list = Process_List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toUInt() == id)
                return list->topLevelItem(i);
        return nullptr;
    }

    // Counts the shell restores that closing the window triggers, which
    // ClosingFollowsTheToolClosingContract checks.
    Recording_Shell m_shell;
    // Gives a temporary folder for files the tests write.
    Temp_Program m_program;
    std::vector<std::unique_ptr<QProcess>> m_children;
};

TEST_F(Process_Window_Test, ChildrenAreListedWithIdsAndThreadsAndTheSelectedOnesEnd)
{
    QProcess &one = Start_Child(1), &three = Start_Child(3), &five = Start_Child(5);
    Process_Window *window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("进程管理专家-可同时结束多进程"));
    EXPECT_EQ(window->size(), QSize(691, 446));
    QTreeWidgetItem *header = Process_List()->headerItem();
    EXPECT_EQ(header->text(0), QStringLiteral("进程名称"));
    EXPECT_EQ(header->text(5), QStringLiteral("父进程ID"));
    EXPECT_EQ(Process_List()->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Every child was started by this test process, so its parent id column must show this
    // process's id.
    const std::string own_id = Process_Texts::Hex8(std::uint32_t(::getpid()));
    for (auto [child, threads] : {std::pair {&one, 1}, {&three, 3}, {&five, 5}}) {
        QTreeWidgetItem *row = Row_Of(Id(*child));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), QStringLiteral("thread_child"));
        EXPECT_EQ(row->text(1).toStdString(), Process_Texts::Hex8(Id(*child)));
        EXPECT_EQ(row->text(3), QString::number(threads));
        EXPECT_EQ(row->text(4), QStringLiteral("0"));
        EXPECT_EQ(row->text(5).toStdString(), own_id);
    }
    ASSERT_NE(Row_Of(std::uint32_t(::getpid())), nullptr) << "the program's own process is listed";

    // Nothing selected: only the list is filled again.
    Process_List()->clearSelection();
    // With no selection the click only refills the list, so every child is still there afterwards.
    Click("按钮_结束进程");
    EXPECT_NE(Row_Of(Id(one)), nullptr);

    Row_Of(Id(one))->setSelected(true);
    Row_Of(Id(five))->setSelected(true);
    Click("按钮_结束进程");
    // The refill drops both ended rows. The remaining row comes back unselected, so the refill
    // does not keep the old selection.
    EXPECT_EQ(Row_Of(Id(one)), nullptr);
    EXPECT_EQ(Row_Of(Id(five)), nullptr);
    ASSERT_NE(Row_Of(Id(three)), nullptr);
    EXPECT_FALSE(Row_Of(Id(three))->isSelected());
    for (QProcess *ended : {&one, &five})
        EXPECT_TRUE(ended->state() == QProcess::NotRunning || ended->waitForFinished(60000));
    // A process ended by SIGKILL is reported by QProcess as a crash.
    EXPECT_EQ(one.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(three.state(), QProcess::Running);
}

TEST_F(Process_Window_Test, ARowWhoseIdWentToANewerProcessEndsNothing)
{
    QProcess &listed = Start_Child(1);
    const std::uint32_t id = Id(listed);
    Open();
    ASSERT_NE(Row_Of(id), nullptr);
    Row_Of(id)->setSelected(true);
    listed.kill();
    ASSERT_TRUE(listed.waitForFinished(60000));
    // The next process is given the same id (as root, through the kernel's last-id setting).
    QFile last_id(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    // Writing id − 1 to this file makes the kernel hand out `id` next. This needs root, so the
    // test is skipped when the write fails.
    if (!last_id.open(QIODevice::WriteOnly) || last_id.write(QByteArray::number(id - 1)) < 0 || !last_id.flush())
        GTEST_SKIP() << "the next process id cannot be chosen here";
    last_id.close();
    QProcess &newer = Start_Child(1);
    if (Id(newer) != id)
        GTEST_SKIP() << "another process took the id first";
    // The selected row was filled before the newer process existed, so this click must leave that
    // process running and only refill the list.
    Click("按钮_结束进程");
    EXPECT_EQ(newer.state(), QProcess::Running);
    ASSERT_NE(Row_Of(id), nullptr) << "the list is filled again and shows the newer process";
    EXPECT_FALSE(Row_Of(id)->isSelected());
    Row_Of(id)->setSelected(true);
    Click("按钮_结束进程");
    EXPECT_TRUE(newer.state() == QProcess::NotRunning || newer.waitForFinished(60000));
    EXPECT_EQ(newer.exitStatus(), QProcess::CrashExit);
}

// Killing process 1 fails, so its row must survive the refill. TearDown also checks that the
// failure showed no message.
TEST_F(Process_Window_Test, AProcessThatCannotBeEndedStaysListed)
{
    Open();
    // Process 1 belongs to the system (or, as root, is protected by the kernel from SIGKILL).
    ASSERT_NE(Row_Of(1), nullptr);
    Row_Of(1)->setSelected(true);
    Click("按钮_结束进程");
    EXPECT_NE(Row_Of(1), nullptr);
}

TEST_F(Process_Window_Test, TheOwnProcessShowsItsProgramAndTheCLibraryAsModules)
{
    Open();
    QTreeWidgetItem *own = Row_Of(std::uint32_t(::getpid()));
    ASSERT_NE(own, nullptr);
    // Making the process current fills both the module list and the version list for it.
    Process_List()->setCurrentItem(own);

    QTreeWidget *modules = Module_List();
    EXPECT_EQ(modules->headerItem()->text(6), QStringLiteral("全局引用数"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    bool program_found = false, c_library_found = false;
    for (int i = 0; i < modules->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = modules->topLevelItem(i);
        // The program is matched by its canonical path in column 1 and by its file name in column
        // 0.
        program_found |= row->text(1) == program && row->text(0) == QFileInfo(program).fileName();
        c_library_found |= row->text(0).startsWith("libc.so");
        // Each module row shows 00000001 in column 2 and a count of at least 1 in column 5.
        EXPECT_EQ(row->text(2), QStringLiteral("00000001"));
        EXPECT_GE(row->text(3).size(), 8);
        EXPECT_TRUE(row->text(4).endsWith(" KB")) << row->text(4).toStdString();
        EXPECT_GE(row->text(5).toInt(), 1);
    }
    EXPECT_TRUE(program_found);
    EXPECT_TRUE(c_library_found);
    EXPECT_EQ(Version_List()->count(), 0) << "a Linux program has no version resource";

    // Refreshing touches only the process list.
    int module_rows = modules->topLevelItemCount();
    Click("按钮_删除目录");
    EXPECT_EQ(modules->topLevelItemCount(), module_rows);
    // Ids show eight hexadecimal digits whole, 64-bit base addresses twelve.
    const QFontMetrics metrics = Module_List()->fontMetrics();
    EXPECT_GE(Module_List()->columnWidth(3), metrics.horizontalAdvance(QStringLiteral("7FDB4C000000")) + 8);
    EXPECT_GE(Process_List()->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("00000000")) + 8);
    EXPECT_GE(Process_List()->columnWidth(5), metrics.horizontalAdvance(QStringLiteral("00000000")) + 8);
}

TEST_F(Process_Window_Test, AProcessThatEndedAfterTheListWasFilledShowsEmptyLists)
{
    QProcess &child = Start_Child(2);
    Open();
    QTreeWidgetItem *row = Row_Of(Id(child));
    ASSERT_NE(row, nullptr);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    // The row now names a dead process, so selecting it must give empty lists, and through
    // TearDown, no message either.
    Process_List()->setCurrentItem(row);
    EXPECT_EQ(Module_List()->topLevelItemCount(), 0);
    EXPECT_EQ(Version_List()->count(), 0);
}

TEST_F(Process_Window_Test, VersionListsFromWindowsProgramFiles)
{
    // A standalone list with no window; `owner` deletes it at the end of the test.
    auto *list = new QListWidget;
    std::unique_ptr<QListWidget> owner(list);
    for (const char *name : {"strings-i686.exe", "strings-x86_64.exe"}) {
        SCOPED_TRACE(name);
        Process_Window::Show_Version_Info(Fixture(name), list);
        auto lines = Texts(list);
        // Both the 32-bit and the 64-bit fixture give twelve lines, in the order of the version
        // labels.
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[0], G("备注：      备注文字"));
        EXPECT_EQ(lines[1], G("公司名：    某某软件公司"));
        EXPECT_EQ(lines[3], G("文件版本：  1.2.3.4"));
        EXPECT_EQ(lines[8], G("个人用编译版说明：内部版"));
        EXPECT_EQ(lines[11], G("特殊编译版说明：特别版"));
    }
    Process_Window::Show_Version_Info(Fixture("empty_values-i686.exe"), list);
    // A label whose value is empty gives no line at all.
    EXPECT_EQ(Texts(list), std::vector<std::string> {G("产品名称：  产品")}) << "an empty Comments gives no line";
    // The list held one line before this loop, so each of these files must clear it to zero.
    for (const char *name : {"no_translation-x86_64.exe", "plain-i686.exe", "missing.exe"}) {
        Process_Window::Show_Version_Info(Fixture(name), list);
        EXPECT_EQ(list->count(), 0) << name;
    }
    Process_Window::Show_Version_Info(Files::From_Native(QCoreApplication::applicationFilePath().toStdString()), list);
    EXPECT_EQ(list->count(), 0) << "ELF";

    // A bare name, as the process list shows it, is looked for along PATH.
    Environment_Guard path("PATH", qgetenv("ZANTO_PE_FIXTURES"));
    Process_Window::Show_Version_Info("strings-i686.exe", list);
    EXPECT_EQ(list->count(), 12);
}

TEST_F(Process_Window_Test, VersionValuesStartAtTheSameXInTheVersionList)
{
    Open();
    QListWidget *list = Version_List();
    // Draws a single line in the window's version list and returns an image of its viewport.
    auto drawn = [list](const std::string &line) {
        list->clear();
        list->addItem(Codec::To_Unicode(line));
        list->doItemsLayout();
        return list->viewport()->grab().toImage();
    };
    // Returns the leftmost x where drawing the value changed any pixel, or −1 if nothing changed.
    // Columns are scanned outermost, so the first difference found is the leftmost one.
    auto value_x = [&](const std::string &label) {
        const QImage without = drawn(Process_Texts::Version_Line(label, ""));
        const QImage with = drawn(Process_Texts::Version_Line(label, "X"));
        for (int x = 0; x < with.width(); ++x)
            for (int y = 0; y < with.height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y))
                    return x;
        return -1;
    };
    const int column = value_x(G("备注"));
    ASSERT_GT(column, 0);
    for (const auto &row : Process_Texts::Version_Labels()) {
        const int x = value_x(row.label);
        // Labels whose prefix fits within Version_Value_Column must put their value at the same
        // pixel as the short label. Longer labels must put it further right.
        if (row.label.size() + G("：").size() <= Process_Texts::Version_Value_Column)
            EXPECT_EQ(x, column) << row.string_name;
        else
            EXPECT_GT(x, column) << row.string_name << ": a longer label pushes its value on";
    }
    list->clear();
}

TEST_F(Process_Window_Test, DamagedWindowsProgramFilesGiveNoLinesAndNoTrouble)
{
    auto *list = new QListWidget;
    std::unique_ptr<QListWidget> owner(list);
    const std::string whole = Files::Read_File(Fixture("strings-i686.exe"));
    ASSERT_GT(whole.size(), 1024u);
    const std::string damaged = m_program.Path("damaged.exe");
    // The file is truncated at lengths from two bytes to just short of the whole. Each read must
    // stay within twelve lines without crashing.
    for (size_t length : {size_t(2), size_t(64), size_t(300), whole.size() / 2, whole.size() - 40}) {
        Files::Write_File(damaged, whole.substr(0, length));
        Process_Window::Show_Version_Info(damaged, list);
        EXPECT_LE(list->count(), 12) << length;
    }
    // Every 4-byte field of the headers and the resource directory pointed outside the file.
    for (size_t at = 0x3C; at + 4 <= std::min<size_t>(whole.size(), 0x600); at += 4) {
        std::string broken = whole;
        broken.replace(at, 4, "\xF0\xFF\xFF\x7F", 4);
        Files::Write_File(damaged, broken);
        Process_Window::Show_Version_Info(damaged, list);
        EXPECT_LE(list->count(), 12) << at;
    }
}

TEST_F(Process_Window_Test, RunOpensTheChosenFileThroughTheDesktopFromItsFolder)
{
    const std::string bin = m_program.Path("bin");
    const std::string log = m_program.Path("opened.txt");
    // The recording opener is the only program on PATH, so the window's desktop opening reaches it
    // and writes to `log`.
    Write_Recording_Opener(bin, log);
    Environment_Guard path("PATH", QByteArray::fromStdString(bin));
    // The folder name contains a space and non-ASCII characters, so path conversion and argument
    // passing are both exercised.
    const std::string folder = m_program.Path(G("我的 文档"));
    const std::string document = folder + "/" + G("说明.txt");
    Files::Create_Folder(folder);
    Files::Write_File(document, "text");
    Open();

    // std::nullopt stands for a cancelled file choice. Both clicks still show a file dialog, which
    // is why two records are expected.
    Dialog_Script::Answer_Text(std::nullopt);
    Click("按钮_运行");
    Dialog_Script::Answer_Text(document);
    Click("按钮_运行");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[0].title, G("请选择要打开的程序/文件"));

    // The log is compared in UTF-8. It should hold the working folder, then the chosen file, from
    // the one opening that was not cancelled.
    const std::string utf8_folder = Files::Native_Path(folder).string();
    EXPECT_EQ(Wait_For_Opener(log), utf8_folder + "\n" + utf8_folder + "/" + Codec::To_Utf8(G("说明.txt")) + "\n")
        << "opened once, the cancelled choice opened nothing";
}

TEST_F(Process_Window_Test, ClosingFollowsTheToolClosingContract)
{
    // Each case gives the control to click, whether the window was opened from the menu, and how
    // many shell restores to expect.
    struct Case
    {
        const char *control;
        bool from_menu;
        int restored;
    };
    // Closing through either button restores the shell once when not opened from the menu, and
    // never when it was.
    for (const Case &c :
         {Case {"按钮_删除目录2", false, 1}, Case {"图形按钮_关闭窗口", false, 1}, Case {"按钮_删除目录2", true, 0}}) {
        SCOPED_TRACE(c.control);
        m_shell.restored = 0;
        Open()->Keep_Opening({.from_menu = c.from_menu});
        QTest::mouseClick(Find_Control<QAbstractButton>(Windows::Find<Process_Window>(), c.control), Qt::LeftButton);
        EXPECT_FALSE(Windows::Is_Loaded<Process_Window>());
        EXPECT_EQ(m_shell.restored, c.restored);
    }
}

} // namespace
