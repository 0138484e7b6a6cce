// The mail sender window and its contact panel, headless, through scripted boxes and dialogs.
// Sending to real servers is in Mail_Sender_Send_Test.cpp.
#include "Window_Test.h"
#include "mail/Mail_Sender_Window.h"

#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the mail sender window without servers, through Dialog_Script, which answers and records
// every box and dialog. The contact file Email_List.xml is read when the window opens and
// rewritten only as needed. A damaged or oversized file is set aside under a suffixed name, an
// outside change is merged, and a change that would make the file too large is refused. Tests
// compare Listed(), one "+" or "-" for each check mark followed by the address, and the raw file
// bytes. Write_File and Entries build those bytes in one format: entries joined by Dot(), each a
// one-byte flag, Flag(), then the address.
std::string Dot() { return G("⊙"); }

// Separator between an entry's flag byte and its address.
std::string Flag() { return G("à"); }

class Mail_Sender : public ::testing::Test
{
protected:
    void SetUp() override { Dialog_Script::Enable(true); }
    void TearDown() override
    {
        Close_Window<Mail_Sender_Window>();
        Dialog_Script::Enable(false);
    }

    Mail_Sender_Window *Open() { return Windows::Load<Mail_Sender_Window>(); }
    // Closes the window and loads a new one, so the contact file is read afresh.
    void Reopen()
    {
        Close_Window<Mail_Sender_Window>();
        m_window = Open();
    }
    void Click(const char *name) { Find_Control<QAbstractButton>(m_window, name)->click(); }
    std::string Text(const char *name) { return Controls::Caption(Find_Control<QWidget>(m_window, name)); }
    void Set_Text(const char *name, const std::string &gbk)
    {
        Controls::Set_Caption(Find_Control<QWidget>(m_window, name), gbk);
    }
    QListWidget *Contacts() { return Find_Control<QListWidget>(m_window, "选择列表框_收件人"); }
    // For example "+a@x -b@y ": each entry ends with a space, and an empty list gives "".
    std::string Listed()
    {
        std::string out;
        for (int i = 0; i < Contacts()->count(); ++i)
            out += std::string(Contacts()->item(i)->checkState() == Qt::Checked ? "+" : "-") +
                   Codec::From_Unicode(Contacts()->item(i)->text()) + " ";
        return out;
    }
    // Changes only the check mark on screen; the file changes only when a button writes it.
    void Check(int row, bool on) { Contacts()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    std::string File() { return m_program.Read("Email_List.xml"); }
    // The file's inode number: a file written anew gets a new inode, so an equal number shows the
    // file was not rewritten. If stat fails, the zero-initialised struct gives 0.
    ino_t File_Identity()
    {
        struct stat status
        {
        };
        ::stat(Files::Native_Path(m_program.Path("Email_List.xml")).c_str(), &status);
        return status.st_ino;
    }
    // For example {{'1', "a@x"}, {'0', "b@y"}} gives "1", Flag(), "a@x", Dot(), "0", Flag(),
    // "b@y".
    void Write_File(const std::vector<std::pair<char, std::string>> &entries)
    {
        std::string text;
        for (const auto &[flag, address] : entries)
            text += (text.empty() ? "" : Dot()) + std::string(1, flag) + Flag() + address;
        m_program.Write("Email_List.xml", text);
    }
    // flags[i] is the flag for addresses[i], so flags must be at least as long as addresses.
    std::string Entries(const std::string &flags, const std::vector<std::string> &addresses)
    {
        std::string text;
        for (size_t i = 0; i < addresses.size(); ++i)
            text += (i ? Dot() : "") + std::string(1, flags[i]) + Flag() + addresses[i];
        return text;
    }

    Temp_Program m_program;
    Recording_Shell m_shell;
    Mail_Sender_Window *m_window = nullptr;
};

// ---- creation and closing ----

TEST_F(Mail_Sender, OpensWithTheCheckedContactsAsRecipientsAndWritesTheChecksBack)
{
    Write_File({{'1', "a@x"}, {'0', "b@y"}, {'1', G("王五") + "@z"}});
    m_window = Open();
    EXPECT_EQ(Listed(), "+a@x -b@y +" + G("王五") + "@z ");
    EXPECT_EQ(Text("编辑框_收件人"), "a@x;" + G("王五") + "@z");
    EXPECT_EQ(File(), Entries("101", {"a@x", "b@y", G("王五") + "@z"}));
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    auto *panel = Find_Control<QWidget>(m_window, "外形框_联系人管理");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_EQ(Text("标签_说明"), "");
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("邮件快发精灵"));
    EXPECT_EQ(m_window->size(), QSize(689, 445));
}

TEST_F(Mail_Sender, OpensWithAnEmptyListWithoutAFileAndKeepsAnUnreadableOne)
{
    m_window = Open();
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(Text("编辑框_收件人"), "");
    EXPECT_FALSE(Files::Exists(m_program.Path("Email_List.xml"))) << "nothing changed: nothing written";
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());

    Files::Delete_File(m_program.Path("Email_List.xml"));
    Files::Create_Folder(m_program.Path("Email_List.xml"));
    Reopen();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("Email_List.xml"), std::string::npos);
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    Click("按钮_选择收件人");
    Set_Text("编辑框_收件人_编辑区域", "new@x");
    Click("按钮_收件人_添加");
    EXPECT_EQ(Listed(), "-new@x ");
    EXPECT_TRUE(Files::Is_Folder(m_program.Path("Email_List.xml"))) << "what cannot be read is never replaced";
}

struct Damaged_List_Case
{
    const char *name;
    std::string bytes;
};

std::string Random_Bytes(size_t size)
{
    // A constant seed makes every call and every run produce the same bytes, so a failing case can
    // be repeated.
    std::mt19937 random(22);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random() & 0xFF);
    return bytes;
}

/** Random bytes without a zero byte or an "@": no address, but pieces the parser may still take. */
std::string Random_Bytes_Without_Zero_Or_At(size_t size)
{
    std::string bytes = Random_Bytes(size);
    // Replacing zero bytes and "@" with 'x' means no address can form, though the parser may still
    // take pieces.
    for (char &byte : bytes)
        if (byte == '\0' || byte == '@')
            byte = 'x';
    return bytes;
}

// One file content and what opening the window must do with it.
struct Contact_File_Case
{
    const char *name;
    std::string bytes;
    const char *kept_as;    // the suffix of the name the file is kept under, or nullptr: not kept
    std::string listed;     // the contacts shown ("*" for whatever the parser takes)
    std::string recipients; // the recipients box afterwards, when listed is known
};

TEST_F(Mail_Sender, OpeningRewritesAContactFileOnlyWhenItIsExactlyItsContacts)
{
    const std::string alice = "alice@example.com", bob = "bob@example.com";
    // Only byte-exact contact lists ("empty" and "exactly its contacts") are written back as they
    // were. Each other case is kept under the named suffix, with whatever contacts were parsed
    // shown; the over-limit one is kept under .过大 and lists nothing.
    const Contact_File_Case cases[] = {
        {"a note between contacts",
         "0" + Flag() + alice + Dot() + G("备注:同事张三的新邮箱还没问到") + Dot() + "1" + Flag() + bob, ".已损坏",
         "-" + alice + " +" + bob + " ", bob},
        {"random bytes without a zero byte or @", Random_Bytes_Without_Zero_Or_At(200000), ".已损坏", "*", ""},
        {"saved as UTF-8", "1àzhang@example.com⊙0àli@example.com⊙1àwang@example.com", ".已损坏", "", ""},
        {"an entry after a zero byte", "1" + Flag() + "a@x" + std::string(1, '\0') + Dot() + "0" + Flag() + "b@y",
         ".已损坏", "+a@x ", "a@x"},
        {"a flag with a blank", " 1" + Flag() + "a@x" + Dot() + "0" + Flag() + "b@y", ".已损坏", "-a@x -b@y ", ""},
        {"over the size limit", "1" + Flag() + "a@x" + Dot() + std::string(5 * 1024 * 1024, 'y'), ".过大", "", ""},
        {"empty", "", nullptr, "", ""},
        {"exactly its contacts", Entries("01", {alice, bob}), nullptr, "-" + alice + " +" + bob + " ", bob},
    };
    for (const Contact_File_Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_program.Write("Email_List.xml", c.bytes);
        Reopen();
        const auto shown = Dialog_Script::Take_Shown();
        // For "*" the parsed list is unknown, so only the kept file and the message are checked.
        if (c.listed != "*") {
            EXPECT_EQ(Listed(), c.listed);
            EXPECT_EQ(Text("编辑框_收件人"), c.recipients);
        }
        // Not set aside: no box, and the file is written back byte for byte.
        if (!c.kept_as) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(File(), c.bytes) << "written back byte for byte";
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].flags, Dialogs::Warning);
        // The wildcard allows a suffix after the named one, such as the "1" in ".已损坏1" seen in the
        // next test; exactly one such file must exist.
        const std::vector<std::string> kept = Files::Find(m_program.Path("Email_List.xml") + G(c.kept_as) + "*");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(shown[0].text.find(kept[0]), std::string::npos) << "the message names the kept file";
        EXPECT_EQ(m_program.Read(kept[0]), c.bytes) << "the file is kept byte for byte";
        const std::string seen = Listed();

        // The damaged file has been replaced by the contacts shown, so the next opening shows no
        // box and the same list.
        Reopen(); // the list seen is the list found
        EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "told once";
        EXPECT_EQ(Listed(), seen);
        // Removing both files lets the next case start without a contact file and keeps Find
        // matching only one kept file.
        Files::Delete_File(m_program.Path(kept[0]));
        Files::Delete_File(m_program.Path("Email_List.xml"));
    }
}

// The contacts read from a file set aside are written in its place: opened twice, the list is the
// same, and the second opening writes nothing.
TEST_F(Mail_Sender, TheContactsReadFromAFileKeptAsideAreWrittenInItsPlace)
{
    const std::string note = G("备注:同事张三的新邮箱还没问到");
    m_program.Write("Email_List.xml", "1" + Flag() + "a@x" + Dot() + note + Dot() + "0" + Flag() + "b@y");
    m_window = Open();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(G("已写入新的 Email_List.xml")), std::string::npos);
    // The note between the entries is dropped, and the two contacts are written with their flags.
    EXPECT_EQ(File(), Entries("10", {"a@x", "b@y"}));
    const ino_t written = File_Identity();
    Reopen();
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    EXPECT_EQ(Listed(), "+a@x -b@y ");
    EXPECT_EQ(Text("编辑框_收件人"), "a@x");
    EXPECT_EQ(File_Identity(), written) << "a file written anew is a new file: this one was not written";
    Click("按钮_选择收件人");
    Set_Text("编辑框_收件人_编辑区域", "c@z");
    Click("按钮_收件人_添加");
    // Adding a contact writes every flag as 0, even for a@x, which is checked on screen.
    EXPECT_EQ(File(), Entries("000", {"a@x", "b@y", "c@z"}));
    // The original bytes stay under the suffix with "1" after it.
    EXPECT_EQ(m_program.Read("Email_List.xml" + G(".已损坏1")),
              "1" + Flag() + "a@x" + Dot() + note + Dot() + "0" + Flag() + "b@y");
}

// Another program changes the contact file while the sender is open: the next write merges its
// change with the user's (what either added stays, what either deleted goes) and says so; a file
// it left unreadable is not written over.
TEST_F(Mail_Sender, AnOutsideChangeToTheContactListIsMergedNotDropped)
{
    Write_File({{'1', "a@x"}, {'0', "b@y"}, {'0', "e@v"}});
    m_window = Open();
    // The outside change comes after opening: it adds c@z and deletes e@v, while the user adds d@w
    // below.
    Write_File({{'1', "a@x"}, {'0', "b@y"}, {'0', "c@z"}}); // added c@z, deleted e@v
    Click("按钮_选择收件人");
    Set_Text("编辑框_收件人_编辑区域", "d@w");
    Click("按钮_收件人_添加");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(G("已把它的改动与您的修改合并")), std::string::npos);
    // The merge keeps a and b, takes the outside c, drops e and adds the user's d. a@x keeps its
    // check mark on screen, while the file flags are all 0 from the add.
    EXPECT_EQ(Listed(), "+a@x -b@y -c@z -d@w ");
    EXPECT_EQ(File(), Entries("0000", {"a@x", "b@y", "c@z", "d@w"}));

    Write_File({{'0', "a@x"}, {'0', "c@z"}, {'0', "d@w"}}); // deleted b@y
    // Row 2 is c@z in the merged order a, b, c, d.
    Check(2, true);
    Click("按钮_加入收件人");
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u);
    // The outside deletion of b@y is merged first. Then a@x and c@z, checked on screen, are
    // written as 1, so the flags read "110".
    EXPECT_EQ(File(), Entries("110", {"a@x", "c@z", "d@w"}));
    EXPECT_EQ(Text("编辑框_收件人"), "a@x;c@z");

    const std::string damaged = "1" + Flag() + "a@x" + Dot() + G("备注") + Dot() + "0" + Flag() + "f@u";
    m_program.Write("Email_List.xml", damaged);
    Click("按钮_选择收件人");
    Check(0, false);
    Click("按钮_加入收件人");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(G("无法完整读取")), std::string::npos);
    // A file that cannot be read completely is left byte for byte, and the box says so.
    EXPECT_EQ(File(), damaged);
}

// A change that would make the contact file larger than it is read is refused with the reason;
// the list and the file stay as they were.
TEST_F(Mail_Sender, AChangeThatWouldMakeTheListTooLargeToReadIsRefused)
{
    std::vector<std::pair<char, std::string>> entries; // 1000 contacts, 40 bytes short of 4 MB
    std::vector<std::string> addresses;
    for (int i = 0; i < 1000; ++i)
        addresses.push_back(std::to_string(1000 + i) + std::string(4000, 'l') + "@x");
    addresses.push_back("b@y");
    // The first address is padded so that the whole file comes to exactly 4 MiB − 40 bytes.
    const size_t short_of = 4 * 1024 * 1024 - 40 - Entries(std::string(1001, '0'), addresses).size();
    addresses[0].insert(0, short_of, 'l');
    for (const std::string &address : addresses)
        entries.push_back({'0', address});
    Write_File(entries);
    const std::string before = File();
    ASSERT_EQ(before.size(), std::size_t(4 * 1024 * 1024 - 40));
    m_window = Open();
    ASSERT_EQ(Contacts()->count(), 1001);
    Click("按钮_选择收件人");
    // The 56-byte address adds more than 40 bytes whether it is added as a new entry or replaces
    // "b@y", so both attempts are refused.
    Set_Text("编辑框_收件人_编辑区域", "a-much-longer-address-than-the-list-can-take@example.com");
    Click("按钮_收件人_添加");
    // Selects b@y, the last row, for the modify below.
    Contacts()->setCurrentRow(1000);
    Set_Text("编辑框_收件人_编辑区域", "a-much-longer-address-than-the-list-can-take@example.com");
    Click("按钮_收件人_修改");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto &box : shown)
        EXPECT_NE(box.text.find(G("将超过 4 MB")), std::string::npos);
    EXPECT_EQ(Contacts()->count(), 1001);
    EXPECT_EQ(Contacts()->item(1000)->text(), QStringLiteral("b@y"));
    EXPECT_EQ(File(), before);
    // "c@z" is as long as "b@y", so the file stays at the same size and the change is accepted.
    Set_Text("编辑框_收件人_编辑区域", "c@z"); // what fits is taken
    Click("按钮_收件人_修改");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    addresses.back() = "c@z";
    EXPECT_EQ(File(), Entries(std::string(1001, '0'), addresses));
}

// The contact file leads into a folder that is gone: opening says nothing (the file would hold
// the empty list), a contact added is shown and the failed write is told with its reason.
TEST_F(Mail_Sender, AContactListThatCannotBeWrittenSaysSo)
{
    const std::string file = m_program.Path("Email_List.xml");
    // Email_List.xml becomes a symlink into the missing folder "gone", so reading finds nothing
    // and every write fails.
    ASSERT_EQ(
        ::symlink(Files::Native_Path(m_program.Path("gone/Email_List.xml")).c_str(), Files::Native_Path(file).c_str()),
        0);
    m_window = Open();
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    Click("按钮_选择收件人");
    Set_Text("编辑框_收件人_编辑区域", "new@x");
    Click("按钮_收件人_添加");
    EXPECT_EQ(Listed(), "-new@x ");
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    // rfind(..., 0) == 0 tests that the message starts with this text.
    EXPECT_EQ(shown[0].text.rfind(G("联系人列表没有保存。原因:"), 0), 0u) << Codec::To_Utf8(shown[0].text);
    // Text after the prefix means a reason was given.
    EXPECT_GT(shown[0].text.size(), G("联系人列表没有保存。原因:").size()) << "with the reason";
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
}

TEST_F(Mail_Sender, ClosingFollowsTheContractAndTheNextWindowStartsWithNoAttachments)
{
    m_window = Open();
    // This path answers the attachment dialog.
    Dialog_Script::Answer_Text(m_program.Path("Email_List.xml"));
    Click("按钮_添加附件");
    EXPECT_EQ(Find_Control<QListWidget>(m_window, "列表框_附件显示")->count(), 1);
    Click("图形按钮_关闭窗口");
    Delete_Destroyed_Windows();
    EXPECT_FALSE(Windows::Is_Loaded<Mail_Sender_Window>());
    // Opened by default, the window brings the main window back once when it closes.
    EXPECT_EQ(m_shell.restored, 1) << "opened from a picture button: the main window comes back";

    m_window = Open();
    // Marks this opening as coming from the menu; it also shows the new window starts with no
    // attachments.
    m_window->Keep_Opening({.from_menu = true});
    EXPECT_EQ(Find_Control<QListWidget>(m_window, "列表框_附件显示")->count(), 0);
    Click("图形按钮_关闭窗口");
    // Still 1: closing a window opened from the menu restored nothing.
    EXPECT_EQ(m_shell.restored, 1) << "opened from the menu: the main window stays hidden";
}

// ---- the contact panel ----

TEST_F(Mail_Sender, ChooseOpensAndClosesThePanelAndCancelClosesIt)
{
    m_window = Open();
    auto *panel = Find_Control<QWidget>(m_window, "外形框_联系人管理");
    Click("按钮_选择收件人");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isEnabled());
    Click("按钮_选择收件人");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isEnabled());
    Click("按钮_选择收件人");
    Click("按钮_取消");
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Mail_Sender, AddToRecipientsJoinsTheCheckedContactsAndStoresTheirChecks)
{
    Write_File({{'0', "a@x"}, {'0', "b@y"}, {'0', "c@z"}});
    m_window = Open();
    Set_Text("编辑框_收件人", "typed@x");
    Click("按钮_选择收件人");
    Click("按钮_加入收件人");
    // No contact is checked, so the typed recipients are kept.
    EXPECT_EQ(Text("编辑框_收件人"), "typed@x") << "no checked contact leaves the recipients alone";

    Click("按钮_选择收件人");
    Check(1, true);
    Click("按钮_加入收件人");
    EXPECT_EQ(Text("编辑框_收件人"), "b@y");
    // Adding to the recipients also stores the check marks: b@y is written with flag 1.
    EXPECT_EQ(File(), Entries("010", {"a@x", "b@y", "c@z"}));
    EXPECT_FALSE(Find_Control<QWidget>(m_window, "外形框_联系人管理")->isVisible());

    Click("按钮_选择收件人");
    Check(2, true);
    Click("按钮_加入收件人");
    EXPECT_EQ(Text("编辑框_收件人"), "b@y;c@z");
    Reopen();
    // The new window fills the recipients box from the stored flags.
    EXPECT_EQ(Text("编辑框_收件人"), "b@y;c@z") << "the next window starts with the stored checks";
}

TEST_F(Mail_Sender, AddAndModifyNeedAnAtSignAndStoreEveryFlagAsZero)
{
    Write_File({{'1', "a@x"}, {'0', "b@y"}});
    m_window = Open();
    Click("按钮_选择收件人");
    struct Refusal
    {
        const char *button;
        const char *title;
    };
    // Add and modify both refuse text without "@", each under its own title, and leave the list
    // and file unchanged.
    for (const Refusal &refusal :
         {Refusal {"按钮_收件人_添加", "添加失败"}, Refusal {"按钮_收件人_修改", "修改失败"}}) {
        Set_Text("编辑框_收件人_编辑区域", "no-at-sign");
        Click(refusal.button);
        auto shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u) << refusal.button;
        EXPECT_EQ(shown[0].text, G("请输入正确的邮箱!"));
        EXPECT_EQ(shown[0].title, G(refusal.title));
        EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    }
    EXPECT_EQ(Listed(), "+a@x -b@y ");
    EXPECT_EQ(File(), Entries("10", {"a@x", "b@y"}));

    Set_Text("编辑框_收件人_编辑区域", "@");
    Click("按钮_收件人_添加");
    // A lone "@" is accepted.
    EXPECT_EQ(Listed(), "+a@x -b@y -@ ") << "an @ anywhere is enough";
    EXPECT_EQ(Text("编辑框_收件人_编辑区域"), "");
    EXPECT_EQ(File(), Entries("000", {"a@x", "b@y", "@"})) << "adding writes every flag as 0";

    // Selecting row 0 fills the edit box, which the modify below then uses.
    Contacts()->setCurrentRow(0);
    EXPECT_EQ(Text("编辑框_收件人_编辑区域"), "a@x") << "selecting a contact puts it in the edit box";
    Set_Text("编辑框_收件人_编辑区域", G("赵六") + "@w");
    Click("按钮_收件人_修改");
    // Modify replaces the address but keeps its check mark on screen, while the file still stores
    // flag 0.
    EXPECT_EQ(Listed(), "+" + G("赵六") + "@w -b@y -@ ") << "the check mark stays";
    EXPECT_EQ(Text("编辑框_收件人_编辑区域"), G("赵六") + "@w");
    EXPECT_EQ(File(), Entries("000", {G("赵六") + "@w", "b@y", "@"}));

    Reopen();
    // Reopened, every contact is unchecked, because every stored flag is 0.
    EXPECT_EQ(Listed(), "-" + G("赵六") + "@w -b@y -@ ");
    EXPECT_EQ(Text("编辑框_收件人"), "") << "no stored check: the recipients box is untouched";
}

TEST_F(Mail_Sender, DeletingAsksFirstAndKeepsTheRestInOrder)
{
    Write_File({{'1', "a@x"}, {'0', "b@y"}, {'1', "c@z"}, {'0', "d@w"}});
    m_window = Open();
    Click("按钮_选择收件人");
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Click("按钮_收件人_删除选择项");
    EXPECT_EQ(Listed(), "+a@x -b@y +c@z -d@w ");
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click("按钮_收件人_删除选择项");
    // Yes deletes the checked a@x and c@z; the unchecked ones keep their order.
    EXPECT_EQ(Listed(), "-b@y -d@w ");
    EXPECT_EQ(File(), Entries("00", {"b@y", "d@w"}));
    auto shown = Dialog_Script::Take_Shown();
    // The first box is the question answered No, and the second is the one answered Yes.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, G("您真的要删除您选中的所有收件人信息吗?"));
    EXPECT_EQ(shown[1].title, G("真的删除吗?"));
    EXPECT_EQ(shown[1].flags, Dialogs::Yes_No);

    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Click("按钮_收件人_删除全部");
    EXPECT_EQ(Listed(), "-b@y -d@w ");
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Click("按钮_收件人_删除全部");
    EXPECT_EQ(Listed(), "");
    // Deleting everything leaves an empty file, not a missing one.
    EXPECT_EQ(Files::Size(m_program.Path("Email_List.xml")), 0);
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, G("您真的要删除所有收件人信息吗?"));
    EXPECT_EQ(shown[1].title, G("真的全部删除吗?"));
    Reopen();
    EXPECT_EQ(Listed(), "");
}

TEST_F(Mail_Sender, CheckButtonsChangeOnlyTheScreen)
{
    Write_File({{'1', "a@x"}, {'0', "b@y"}, {'0', "c@z"}});
    m_window = Open();
    const std::string stored = File();
    Click("按钮_选择收件人");
    // Invert, select all and clear all change only the check marks; the file keeps its bytes.
    Click("按钮_收件人_反向选择");
    EXPECT_EQ(Listed(), "-a@x +b@y +c@z ");
    Click("按钮_收件人_全部选择");
    EXPECT_EQ(Listed(), "+a@x +b@y +c@z ");
    Click("按钮_收件人_全部取消");
    EXPECT_EQ(Listed(), "-a@x -b@y -c@z ");
    EXPECT_EQ(File(), stored);
}

TEST_F(Mail_Sender, AddressesThatAreNoGbkGoBackToTheFileUnchanged)
{
    const std::string odd = "\x81\x20\xFF@x"; // bytes no GBK text holds
    Write_File({{'1', odd}, {'0', "b@y"}});
    m_window = Open();
    // Bytes that are not GBK go back to the file unchanged, both on opening and after a later add.
    EXPECT_EQ(File(), Entries("10", {odd, "b@y"}));
    Click("按钮_选择收件人");
    Set_Text("编辑框_收件人_编辑区域", "c@z");
    Click("按钮_收件人_添加");
    EXPECT_EQ(File(), Entries("000", {odd, "b@y", "c@z"}));
}

// ---- body, attachments, hints, refusals ----

TEST_F(Mail_Sender, BodyLoadsUpToTheFirstZeroByteAndSavesAsGbkText)
{
    m_window = Open();
    const std::string text = G("第一行") + "\r\n" + G("第二行");
    // The explicit length 7 keeps the zero byte, so the file holds the text, a zero byte and
    // "binary".
    m_program.Write("body.txt", text + std::string("\0binary", 7));
    Dialog_Script::Answer_Text(m_program.Path("body.txt"));
    Click("按钮_载入文件内容");
    // Loading stops at the zero byte, and "\r\n" is shown as "\n".
    EXPECT_EQ(Text("编辑框_邮件正文"), G("第一行") + "\n" + G("第二行"));
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[0].title, G("请选择要载入到邮件正文的文件"));
    EXPECT_EQ(shown[0].text, G("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"));

    Dialog_Script::Answer_Text(m_program.Path("saved.txt"));
    Click("按钮_保存正文内容");
    // Saving writes the line breaks back as "\r\n".
    EXPECT_EQ(m_program.Read("saved.txt"), text);
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("请输入保存邮件正文的文件名"));
    EXPECT_EQ(shown[0].text, G("文本文件(*.txt)|*.txt"));

    // std::nullopt answers the dialog as cancelled.
    Dialog_Script::Answer_Text(std::nullopt);
    Click("按钮_载入文件内容");
    EXPECT_EQ(Text("编辑框_邮件正文"), G("第一行") + "\n" + G("第二行")) << "a cancelled dialog changes nothing";
    Click("按钮_清除正文内容");
    EXPECT_EQ(Text("编辑框_邮件正文"), "");
    // The one box is the cancelled load dialog; clearing adds none.
    EXPECT_TRUE(Dialog_Script::Take_Shown().size() == 1) << "clearing asks nothing";
}

TEST_F(Mail_Sender, BodyFilesTooLargeAreRefusedAndUnreadableOnesGiveAnEmptyBody)
{
    m_window = Open();
    Set_Text("编辑框_邮件正文", "kept");
    m_program.Write("huge.txt", std::string(9 * 1024 * 1024, 'x'));
    Dialog_Script::Answer_Text(m_program.Path("huge.txt"));
    Click("按钮_载入文件内容");
    EXPECT_EQ(Text("编辑框_邮件正文"), "kept");
    auto shown = Dialog_Script::Take_Shown();
    // The file dialog comes first, then the warning refusing the 9 MiB text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].flags, Dialogs::Warning);
    EXPECT_EQ(shown[1].title, G("载入失败"));

    // The same 9 MiB size is not refused here: loading stops at the first zero byte, at offset 0,
    // and the body is empty.
    m_program.Write("binary.bin", std::string(9 * 1024 * 1024, '\0'));
    Dialog_Script::Answer_Text(m_program.Path("binary.bin"));
    Click("按钮_载入文件内容");
    EXPECT_EQ(Text("编辑框_邮件正文"), "") << "a large binary file stops at its first zero byte";

    Set_Text("编辑框_邮件正文", "kept");
    // A folder cannot be read as a file, so the body becomes empty.
    Files::Create_Folder(m_program.Path("folder.txt"));
    Dialog_Script::Answer_Text(m_program.Path("folder.txt"));
    Click("按钮_载入文件内容");
    EXPECT_EQ(Text("编辑框_邮件正文"), "");
}

TEST_F(Mail_Sender, AttachmentsAreListedTwiceWhenAddedTwiceAndClearedTogether)
{
    m_window = Open();
    m_program.Write("a.bin", "a");
    for (int i = 0; i < 2; ++i) {
        Dialog_Script::Answer_Text(m_program.Path("a.bin"));
        Click("按钮_添加附件");
    }
    // A cancelled dialog adds nothing, so the count stays at the two adds of the same file.
    Dialog_Script::Answer_Text(std::nullopt);
    Click("按钮_添加附件");
    auto *list = Find_Control<QListWidget>(m_window, "列表框_附件显示");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(Codec::From_Unicode(list->item(1)->text()), m_program.Path("a.bin"));
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, G("请选择要添加到邮件的附件"));
    EXPECT_EQ(shown[0].text, G("所有文件|*.*"));
    Click("按钮_清除附件");
    EXPECT_EQ(list->count(), 0);
}

TEST_F(Mail_Sender, HoveringShowsEachControlHintInTheStatusLine)
{
    m_window = Open();
    struct Hint
    {
        const char *control;
        std::string text;
    };
    const Hint hints[] = {
        {"按钮_选择收件人", G("选择联系人! 支持批量选择收件人(可以选择任意多个)!")},
        {"编辑框_收件人",
         G("这儿可以输入收件人的邮箱,发给多个人可以用 ; 分割! 如:") + "zhangsan@example.com;lisi@example.com "},
        {"编辑框_邮件主题", G("您可以在这儿输入发送邮件的主题!")},
        {"编辑框_邮件正文", G("邮件编写区域! 编写邮件正文的地方!")},
        {"列表框_附件显示", G("邮箱发送携带的附件!")},
        {"按钮_添加附件", G("添加邮件附件!")},
        {"按钮_清除附件", G("清除所有邮件附件!")},
        {"图形按钮_发送邮件", G("开始发送邮件! 支持多用户批量发送!")},
    };
    for (const Hint &hint : hints) {
        QWidget *control = Find_Control<QWidget>(m_window, hint.control);
        // Scroll-area controls get their mouse events on the viewport, so the hover is aimed
        // there.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            control = area->viewport();
        QTest::mouseMove(control, QPoint(5, 5));
        // A move event is also sent straight to the control, so its hint handler sees a move even
        // on a headless screen.
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), control->mapToGlobal(QPointF(6, 6)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &move);
        EXPECT_EQ(Text("标签_说明"), " ::: " + hint.text) << hint.control;
    }
    // These three buttons give their hints as tooltips, not in the status line.
    EXPECT_EQ(Codec::From_Unicode(Find_Control<QWidget>(m_window, "按钮_清除正文内容")->toolTip()),
              G("清除当前邮件正文的所有内容!"));
    EXPECT_EQ(Codec::From_Unicode(Find_Control<QWidget>(m_window, "按钮_载入文件内容")->toolTip()), G("载入文件内容"));
    EXPECT_EQ(Codec::From_Unicode(Find_Control<QWidget>(m_window, "按钮_保存正文内容")->toolTip()), G("保存正文内容"));
}

TEST_F(Mail_Sender, SendRefusesABlankSubjectRecipientsWithoutAtAndAVanishedAttachment)
{
    m_window = Open();
    struct Refusal
    {
        std::string subject, recipients;
        const char *text, *title;
    };
    // A subject of spaces alone counts as blank. " s" passes the subject check, so the third case
    // fails on "a;b", which has no "@".
    const Refusal refusals[] = {
        {"   ", "a@x", "邮件主题不能为空!", "邮件主题为空"},
        {"", "a@x", "邮件主题不能为空!", "邮件主题为空"},
        {" s", "a;b", "邮件的收件人填写不正确!", "收件人填写不正确"},
    };
    for (const Refusal &refusal : refusals) {
        Set_Text("编辑框_邮件主题", refusal.subject);
        Set_Text("编辑框_收件人", refusal.recipients);
        Click("图形按钮_发送邮件");
        const auto shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, G(refusal.text));
        EXPECT_EQ(shown[0].title, G(refusal.title));
        EXPECT_EQ(shown[0].flags, Dialogs::Warning);
        // Each refusal beeps once.
        EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    }

    m_program.Write("gone.bin", "x");
    Dialog_Script::Answer_Text(m_program.Path("gone.bin"));
    Click("按钮_添加附件");
    // The attachment is deleted after it is listed, so only the send finds it gone.
    Files::Delete_File(m_program.Path("gone.bin"));
    // The subject is still " s" from the last case, so only the missing attachment can refuse this
    // send.
    Set_Text("编辑框_收件人", "a@x");
    Dialog_Script::Take_Shown();
    Click("图形按钮_发送邮件");
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(m_program.Path("gone.bin")), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    EXPECT_FALSE(Mail_Sender_Window::Is_Sending());
    EXPECT_FALSE(Find_Control<QWidget>(m_window, "图片框_发送等待")->isVisible());
    // Refused before starting, the send leaves the recipient list empty.
    EXPECT_TRUE(m_window->Recipient_List().empty()) << "a refused send takes no recipients";
}

} // namespace
