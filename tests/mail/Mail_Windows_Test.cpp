/*
 * Tests for the mail account manager and the network-disk login window, run against a fresh
 * program directory for each test. The fixture turns on dialog scripting so messages are collected
 * rather than shown. It also clears the remembered-password notice, the login target and the
 * current account and password, and closes both windows afterwards. Tests seed the account table
 * directly, drive controls by their object names, and then check the collected messages, the tree
 * or combo contents, the bytes of the account file, config items, the secret store and the shell
 * launches the windows ask for.
 */
#include "mail/Account_Database.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Mail_State.h"
#include "mail/Net_Disk_Login_Window.h"
#include "mail/Remembered_Password.h"
#include "platform/table_database/Table_Database.h"

#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "Window_Test.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/secret/Secret_Store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only whether the variable is set matters, not its value. Tests that need a secret store, or must
// run without one, branch on it.
bool Keyring_Running() { return std::getenv("ZANTO_TEST_KEYRING") != nullptr; }

// Collects column-0 text of each top-level tree item in tree order, converted with
// Codec::From_Unicode so it compares directly with the byte strings the tests use.
std::vector<std::string> Tree_Texts(QWidget *manager)
{
    std::vector<std::string> texts;
    auto *tree = Find_Control<QTreeWidget>(manager, "树型框_邮箱选择");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.push_back(Codec::From_Unicode(tree->topLevelItem(i)->text(0)));
    return texts;
}

// Works for any control type, since it finds a plain QWidget and reads its caption through
// Controls::Caption.
std::string Text_Of(QWidget *window, const char *name)
{
    return Controls::Caption(Find_Control<QWidget>(window, name));
}

/** Types text character by character at the end of the box (each one a change, as keystrokes are). */
void Type_More(QWidget *window, const char *name, const std::string &gbk)
{
    auto *edit = Find_Control<QLineEdit>(window, name);
    // Moves the cursor to the end without selecting, so each insert appends instead of replacing a
    // selection.
    edit->end(false);
    // Inserting one character at a time lets the window react to every intermediate text, such as
    // "ab@" before "ab@c", which the mailbox tests depend on.
    for (const QChar c : Codec::To_Unicode(gbk))
        edit->insert(QString(c));
}

void Type(QWidget *window, const char *name, const std::string &gbk)
{
    // Clearing is itself a change, so the window sees an empty box before the new text arrives.
    Find_Control<QLineEdit>(window, name)->clear();
    Type_More(window, name, gbk);
}

class Mail_Windows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With scripting on, the tests read shown messages through Take_Shown and preset answers
        // through Answer_Message.
        Dialog_Script::Enable(true);
        // Resetting makes the one-time no-secret-store notice appear again in each test that logs
        // in.
        Remembered_Password::Reset_Notice();
        // Target 0 shows the network-disk title mask, as the first login test checks, and 1 hides
        // it.
        State().Login_Target = 0;
        Mail_State::Set_Current_Account_Fields({});
        Mail_State::Set_Current_Password("");
        // Removes a password an earlier keyring test may have stored, so a login window never
        // starts with it.
        if (Keyring_Running())
            Secret_Store::Remove(G("帐号设置/密码"));
    }
    void TearDown() override
    {
        // Scripting is switched off only after both windows are closed, so closing them cannot
        // raise unscripted dialogs.
        Close_Window<Net_Disk_Login_Window>();
        Close_Window<Mail_Account_Window>();
        Dialog_Script::Enable(false);
    }

    /** Accounts written straight into the table, as the manager would append them. */
    void Add_Accounts(const std::vector<Mail_Account_Record> &accounts)
    {
        // The table is closed again after appending, so the window under test opens the file
        // itself. Records are appended in order, so the nth account is record n.
        Account_Database::Ensure_And_Open();
        for (const auto &account : accounts)
            Table_Database::Append_Record(Account_Database::Values(account));
        Table_Database::Close_Database(Account_Database::Path());
    }
    static Mail_Account_Record Account(const std::string &mailbox, const std::string &smtp_port = "25",
                                       const std::string &pop3_port = "110")
    {
        Mail_Account_Record record {mailbox, "", "", smtp_port, "", pop3_port};
        Account_Database::Apply_Mailbox_Defaults(mailbox, record);
        return record;
    }
    Mail_Account_Window *Open_Manager() { return Windows::Load<Mail_Account_Window>(); }
    Net_Disk_Login_Window *Open_Login() { return Windows::Load<Net_Disk_Login_Window>(); }
    // Returns "<missing>" when the item is absent, which lets tests tell an absent item from an
    // empty one.
    static std::string Config(const char *key) { return Common::Read_Config_Item(2, G(key), "<missing>"); }

    // Each test gets its own program directory, reached through Read, Write and Path.
    Temp_Program m_program;
    // Records the tools the windows open and how often the main window is restored.
    Recording_Shell m_links;
};

// ---- account manager ----

TEST_F(Mail_Windows, ManagerOnAnEmptyTableSaysSoOnceAndWaitsForANewAccount)
{
    auto *manager = Open_Manager();
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("您还没有添加帐号!请在右边输入您的邮箱!然后点[添加帐号]添加!"));
    EXPECT_EQ(shown[0].title, G("还没有帐号记录"));
    EXPECT_EQ(shown[0].flags, 0);
    // An empty table shows the empty-table message and an empty tree, leaves the window in add
    // mode, and writes the template file.
    EXPECT_TRUE(Tree_Texts(manager).empty());
    EXPECT_FALSE(Find_Control<QPushButton>(manager, "按钮_帐号_添加")->isHidden());
    EXPECT_TRUE(Find_Control<QPushButton>(manager, "按钮_帐号_修改")->isHidden());
    EXPECT_EQ(m_program.Read("UCARD/Database.edb"), Account_Database::Template());
    EXPECT_EQ(Controls::Caption(manager), G("ZANTO 网络帐号配置管理 - 请填写修改您的邮箱资料"));
    EXPECT_EQ(manager->size(), QSize(538, 362));
}

TEST_F(Mail_Windows, ADamagedAccountFileIsNamedAsSuchAndNeverChanged)
{
    Add_Accounts({Account("one@a.cn"), Account("two@b.cn")});
    std::string damaged = m_program.Read("UCARD/Database.edb");
    // Record 2 remains in the file, but only one is claimed.
    damaged[16] = 1; // one record claimed, two stored
    m_program.Write("UCARD/Database.edb", damaged);

    auto *manager = Open_Manager();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Account_Database::Damaged_Text());
    // Only the claimed record is readable, so the tree shows just the first mailbox.
    EXPECT_EQ(Tree_Texts(manager), std::vector<std::string> {"one@a.cn"}) << "what can be read is listed";

    Find_Control<QPushButton>(manager, "按钮_添加帐号")->click();
    Type(manager, "编辑框_邮箱输入", "three@c.cn");
    Find_Control<QPushButton>(manager, "按钮_帐号_添加")->click();
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "adding says why it cannot";
    EXPECT_EQ(shown[0].text, Account_Database::Damaged_Text());
    // A refused add leaves the damaged file byte for byte as it was.
    EXPECT_EQ(m_program.Read("UCARD/Database.edb"), damaged);
    Windows::Destroy<Mail_Account_Window>();

    Open_Login();
    shown = Dialog_Script::Take_Shown();
    // Only the first message is checked, since the login window may show more after reporting the
    // damage.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, Account_Database::Damaged_Text());
    EXPECT_EQ(Account_Database::Damaged_Text(),
              G("帐号文件 UCARD/Database.edb 已损坏,程序没有改动它!帐号无法添加、修改或删除。"));
}

TEST_F(Mail_Windows, TypingAMailboxFillsLoginAndServersAndKeepsTypedPorts)
{
    auto *manager = Open_Manager();
    Type(manager, "编辑框_发送端口", "465");
    // "ab@" ends in "@", so no login or server is derived. Adding "c" then gives login "ab" and
    // "smtp.c".
    Type(manager, "编辑框_邮箱输入", "ab@");
    EXPECT_EQ(Text_Of(manager, "编辑框_登陆帐号"), "") << "an \"@\" as last byte derives nothing";
    Type_More(manager, "编辑框_邮箱输入", "c");
    EXPECT_EQ(Text_Of(manager, "编辑框_登陆帐号"), "ab");
    EXPECT_EQ(Text_Of(manager, "编辑框_发送服务器"), "smtp.c");
    Type(manager, "编辑框_登陆帐号", "typed");
    Type_More(manager, "编辑框_邮箱输入", ".cn");
    // A typed login is not kept: every mailbox change derives it again.
    EXPECT_EQ(Text_Of(manager, "编辑框_登陆帐号"), "ab") << "the next keystroke rewrites the login";
    EXPECT_EQ(Text_Of(manager, "编辑框_发送服务器"), "smtp.c.cn");
    EXPECT_EQ(Text_Of(manager, "编辑框_接收服务器"), "pop3.c.cn");
    // The send port typed before the mailbox survives, and the receive port gets the default 110.
    EXPECT_EQ(Text_Of(manager, "编辑框_发送端口"), "465");
    EXPECT_EQ(Text_Of(manager, "编辑框_接收端口"), "110");
}

TEST_F(Mail_Windows, AddModifyAndDeleteKeepTreeAndRecordsAligned)
{
    auto *manager = Open_Manager();
    Dialog_Script::Take_Shown();
    // Adding with every box empty stores an empty account, so the tree shows one blank entry.
    Find_Control<QPushButton>(manager, "按钮_帐号_添加")->click(); // all boxes empty: stored as typed
    EXPECT_EQ(Tree_Texts(manager), std::vector<std::string> {""});
    for (const char *mailbox : {"two@b.cn", "three@c.cn"}) {
        Find_Control<QPushButton>(manager, "按钮_添加帐号")->click();
        Type(manager, "编辑框_邮箱输入", mailbox);
        Find_Control<QPushButton>(manager, "按钮_帐号_添加")->click();
    }
    EXPECT_EQ(Tree_Texts(manager), (std::vector<std::string> {"", "two@b.cn", "three@c.cn"}));
    // After an add refills the tree, the window switches to modify mode.
    EXPECT_FALSE(Find_Control<QPushButton>(manager, "按钮_帐号_修改")->isHidden()) << "modify mode after a refill";

    // Select the first account, let the shared position move elsewhere, then modify.
    auto *tree = Find_Control<QTreeWidget>(manager, "树型框_邮箱选择");
    tree->setCurrentItem(tree->topLevelItem(0));
    // The table position now points at record 3, so the modify must follow the tree selection, not
    // the shared position.
    Table_Database::Go_To_Record(3);
    Type(manager, "编辑框_邮箱输入", G("一@a.cn"));
    Find_Control<QPushButton>(manager, "按钮_帐号_修改")->click();
    EXPECT_EQ(Tree_Texts(manager), (std::vector<std::string> {G("一@a.cn"), "two@b.cn", "three@c.cn"}));

    tree->setCurrentItem(tree->topLevelItem(1));
    // Answering No keeps all three entries, and the question names the selected mailbox.
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Find_Control<QPushButton>(manager, "按钮_删除帐号")->click();
    EXPECT_EQ(Tree_Texts(manager).size(), 3u);
    const auto asked = Dialog_Script::Take_Shown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, G("您真的决定删除") + "two@b.cn" + G("的帐号吗?"));
    EXPECT_EQ(asked[0].title, G("删除帐号?"));
    // The flags value is compared as it stands.
    EXPECT_EQ(asked[0].flags, 0x24);

    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Find_Control<QPushButton>(manager, "按钮_删除帐号")->click();
    EXPECT_EQ(Tree_Texts(manager), (std::vector<std::string> {G("一@a.cn"), "three@c.cn"}));
    Table_Database::Go_To_Record(2);
    EXPECT_EQ(Account_Database::Read_Current().login, "three");

    // The Yes confirmation was the only message shown by the second delete.
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u);
    tree->clearSelection();
    Find_Control<QPushButton>(manager, "按钮_删除帐号")->click();
    // With nothing selected, delete neither asks nor removes anything.
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "no selection: nothing happens";
}

// The account file keeps each field in a fixed width: a longer value is refused with its limit, never cut.
TEST_F(Mail_Windows, AValueLongerThanItsFieldIsRefusedNamingTheLimitAndNothingIsCut)
{
    auto *manager = Open_Manager();
    Dialog_Script::Take_Shown();
    const std::string long_server = "smtp.mail.zanto.test.example"; // 28 bytes, the field holds 20
    // The same over-long server is tried first as an add and then as a modify of the record that
    // the add stores.
    for (const char *button : {"按钮_帐号_添加", "按钮_帐号_修改"}) {
        SCOPED_TRACE(button);
        Type(manager, "编辑框_邮箱输入", "one@a.cn");
        Type(manager, "编辑框_发送服务器", long_server);
        Find_Control<QPushButton>(manager, button)->click();
        const auto shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, G("\"发送服务器\" 太长了, 最多只能保存 20 个字节(一个汉字占 2 个字节), 帐号没有保存! "
                                   "请改短后再保存。"));
        EXPECT_EQ(Controls::Caption(Find_Control<QWidget>(manager, "编辑框_发送服务器")), long_server)
            << "the box keeps what was typed";
        if (std::string(button) == "按钮_帐号_添加") {
            // A refused add leaves the table empty. Then the shorter server fits, the account is
            // stored and the window is in modify mode for the next iteration.
            EXPECT_EQ(Tree_Texts(manager), std::vector<std::string> {});
            Type(manager, "编辑框_发送服务器", "smtp.a.cn");
            Find_Control<QPushButton>(manager, button)->click(); // fits: stored
            ASSERT_EQ(Tree_Texts(manager), std::vector<std::string> {"one@a.cn"});
        }
    }
    Table_Database::Go_To_Record(1);
    // The modify with the long server was refused, so record 1 still holds the value stored by the
    // add.
    EXPECT_EQ(Account_Database::Read_Current().smtp_server, "smtp.a.cn") << "the refused change left the record";
}

TEST_F(Mail_Windows, ManagerOpenedModalFromTheMenuReturnsWhenClosed)
{
    Add_Accounts({Account("one@a.cn")});
    // The timer fires only once the modal Load below has started its event loop, because Load does
    // not return until the window closes. An ASSERT inside the lambda leaves only the lambda.
    QTimer::singleShot(0, [] {
        auto *manager = Windows::Find<Mail_Account_Window>();
        ASSERT_TRUE(manager);
        EXPECT_EQ(Tree_Texts(manager), std::vector<std::string> {"one@a.cn"});
        Find_Control<QPushButton>(manager, "按钮_帐号_退出")->click();
    });
    Windows::Load<Mail_Account_Window>(nullptr, true);
    EXPECT_FALSE(Windows::Is_Loaded<Mail_Account_Window>());
    // A record count of 0 is how the test sees that closing the manager closed the table.
    EXPECT_EQ(Table_Database::Record_Count(), 0) << "the table was closed";
}

// ---- login window ----

TEST_F(Mail_Windows, LoginListsAccountsAndCopiesTheChosenOneAtOnce)
{
    // The third account stores invalid port text to show how ports are parsed.
    Add_Accounts({Account("one@a.cn"), Account("two@b.cn", "465", "995"), Account("three@c.cn", "25.9", "x")});
    auto *login = Open_Login();
    auto *combo = Find_Control<QComboBox>(login, "组合框_邮箱选择");
    ASSERT_EQ(combo->count(), 3);
    // Item data holds the record number, starting from 1, so index 2 carries 3.
    EXPECT_EQ(combo->itemData(2).toInt(), 3);
    // Opening the window copies the first account into the current account at once.
    EXPECT_EQ(Mail_State::Current_Account().mailbox, "one@a.cn");
    EXPECT_FALSE(Find_Control<QLabel>(login, "标签_U盘标题遮罩")->isHidden()) << "target is the network disk";
    EXPECT_FALSE(login->Is_Minimised());
    EXPECT_EQ(Controls::Caption(login), G("ZANTO 网络U盘  Ver 1.0.0"));

    Mail_State::Set_Current_Password("earlier");
    combo->setCurrentIndex(2);
    const Current_Account_Values third = Mail_State::Current_Account();
    EXPECT_EQ(third.mailbox, "three@c.cn");
    EXPECT_EQ(third.login, "three");
    EXPECT_EQ(third.smtp_server, "smtp.c.cn");
    EXPECT_EQ(third.smtp_port, 25);
    EXPECT_EQ(third.pop3_server, "pop3.c.cn");
    // "25.9" is read as 25 and "x" as 0.
    EXPECT_EQ(third.pop3_port, 0);
    // Choosing an account in the combo leaves the current password alone.
    EXPECT_EQ(third.password, "earlier") << "the password changes only at a login";
    combo->setCurrentIndex(1);
    EXPECT_EQ(Mail_State::Current_Account().smtp_port, 465);
    EXPECT_EQ(Mail_State::Current_Account().pop3_port, 995);
}

TEST_F(Mail_Windows, LoginRefusesAnEmptyPasswordAndTakesBlanksAsTyped)
{
    Add_Accounts({Account("one@a.cn")});
    State().Login_Target = 1;
    auto *login = Open_Login();
    EXPECT_TRUE(Find_Control<QLabel>(login, "标签_U盘标题遮罩")->isHidden());
    // Logging in with an empty password box is refused: the window stays open and no tool is
    // launched.
    Find_Control<QPushButton>(login, "按钮_登陆")->click();
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("密码不能为空!请输入密码!"));
    EXPECT_EQ(shown[0].title, G("密码不能为空"));
    EXPECT_EQ(shown[0].flags, 0x30);
    EXPECT_TRUE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    EXPECT_TRUE(m_links.opened.empty());

    // Three blanks count as a password and are taken unchanged.
    Type(login, "编辑框_邮箱密码", "   ");
    Find_Control<QPushButton>(login, "按钮_登陆")->click();
    EXPECT_EQ(Mail_State::Current_Account().password, "   ");
    EXPECT_EQ(m_links.opened, std::vector<Shell_Link::Tool> {Shell_Link::Tool::Mail_Sender});
    EXPECT_FALSE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    // After a tool is launched, the main window is not restored.
    EXPECT_EQ(m_links.restored, 0) << "a tool is loaded: the main window stays as it is";
    EXPECT_EQ(Config("密码"), "<missing>") << "nothing remembered without the check box";
}

TEST_F(Mail_Windows, QuittingRestoresTheMainWindowUnlessOpenedFromTheMenu)
{
    Add_Accounts({Account("one@a.cn")});
    struct Case
    {
        bool from_menu;
        int restored;
    };
    // From the menu nothing is restored; otherwise quitting restores the main window once.
    for (const Case c : {Case {true, 0}, Case {false, 1}}) {
        m_links.restored = 0;
        auto *login = Open_Login();
        login->Keep_Opening({.from_menu = c.from_menu});
        Find_Control<QPushButton>(login, "按钮_退出登陆")->click();
        EXPECT_EQ(m_links.restored, c.restored);
        EXPECT_FALSE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    }
}

TEST_F(Mail_Windows, EmptyTableOpensTheManagerAndItsCloseRefreshesTheLogin)
{
    // The fields are preset to old values, so the test can see them cleared when the table is
    // empty.
    Mail_State::Set_Current_Account_Fields({"old", "old", "", "old", 9, "old", 9});
    auto *login = Open_Login();
    auto *manager = Windows::Find<Mail_Account_Window>();
    ASSERT_TRUE(manager);
    // On an empty table, the login window opens the manager itself, as its child, and clears the
    // current account.
    EXPECT_EQ(manager->parentWidget(), login);
    const Current_Account_Values empty = Mail_State::Current_Account();
    EXPECT_EQ(empty.mailbox, "");
    EXPECT_EQ(empty.smtp_port, 0);
    EXPECT_EQ(empty.pop3_port, 0);
    Dialog_Script::Take_Shown();

    for (const char *mailbox : {"one@a.cn", "two@b.cn"}) {
        Type(manager, "编辑框_邮箱输入", mailbox);
        Find_Control<QPushButton>(manager, "按钮_帐号_添加")->click();
        // Pressing the add-account button after each add clears the boxes for the next mailbox.
        Find_Control<QPushButton>(manager, "按钮_添加帐号")->click();
    }
    Find_Control<QPushButton>(manager, "按钮_帐号_退出")->click();
    EXPECT_FALSE(Windows::Is_Loaded<Mail_Account_Window>());
    auto *combo = Find_Control<QComboBox>(login, "组合框_邮箱选择");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(Mail_State::Current_Account().mailbox, "one@a.cn");
    // Closing the manager makes the login window reload the combo, select the first account and
    // keep the table open.
    EXPECT_EQ(Table_Database::Record_Count(), 2) << "the login window has the table open again";
}

TEST_F(Mail_Windows, ClosingTheManagerOnAStillEmptyTableOpensItAgain)
{
    auto *login = Open_Login();
    auto *first = Windows::Find<Mail_Account_Window>();
    ASSERT_TRUE(first);
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u);
    // Closing the manager while the table is still empty makes the login window open a new
    // manager, which shows the empty-table message again.
    Find_Control<QPushButton>(first, "按钮_帐号_退出")->click();
    auto *second = Windows::Find<Mail_Account_Window>();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parentWidget(), login);
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u) << "the empty-table message again";
    // Deleting the destroyed first manager must not unregister the second one.
    Delete_Destroyed_Windows();
    EXPECT_EQ(Windows::Find<Mail_Account_Window>(), second) << "the old manager's removal leaves the new one";
}

TEST_F(Mail_Windows, RememberSettingIsWrittenAtOnceAndThePasswordOnlyAtLogin)
{
    Add_Accounts({Account("one@a.cn")});
    auto *login = Open_Login();
    auto *remember = Find_Control<QCheckBox>(login, "选择框_保存密码");
    // Checking the box writes the setting immediately but stores no password. Unchecking writes 0
    // and empties the password item.
    remember->click();
    EXPECT_EQ(Config("保存密码"), "1");
    EXPECT_EQ(Config("密码"), "<missing>") << "checking stores no password";
    remember->click();
    EXPECT_EQ(Config("保存密码"), "0");
    EXPECT_EQ(Config("密码"), "") << "unchecking empties it at once";
}

// Without a secret store the password is not remembered, and the user hears of it once.
TEST_F(Mail_Windows, WithoutASecretStoreThePasswordIsNotRemembered)
{
    if (Keyring_Running())
        GTEST_SKIP() << "runs without a secret store";
    Add_Accounts({Account("one@a.cn")});
    Common::Write_Config_Item(2, G("保存密码"), "1");
    // Two logins in one test: the no-secret-store notice appears only on the first, and the
    // password never reaches Config.ini or its config item.
    for (int run = 0; run < 2; ++run) {
        auto *login = Open_Login();
        EXPECT_TRUE(Find_Control<QCheckBox>(login, "选择框_保存密码")->isChecked());
        Type(login, "编辑框_邮箱密码", "Secret-1");
        Find_Control<QPushButton>(login, "按钮_登陆")->click();
        EXPECT_EQ(Dialog_Script::Take_Shown().size(), run == 0 ? 1u : 0u);
        EXPECT_EQ(Config("密码"), "");
        EXPECT_EQ(Files::Read_File(m_program.Path("Config.ini")).find("Secret-1"), std::string::npos);
    }
}

TEST_F(Mail_Windows, RememberedPasswordLivesInTheSecretStore)
{
    if (!Keyring_Running())
        GTEST_SKIP() << "runs under with_keyring.sh";
    Add_Accounts({Account("one@a.cn")});
    Common::Write_Config_Item(2, G("保存密码"), "1");
    auto *login = Open_Login();
    Type(login, "编辑框_邮箱密码", G("密码 1"));
    Find_Control<QPushButton>(login, "按钮_登陆")->click();
    // With a secret store, the login shows no message and the password stays out of Config.ini.
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    EXPECT_EQ(Config("密码"), "");
    EXPECT_EQ(Files::Read_File(m_program.Path("Config.ini")).find(G("密码 1")), std::string::npos);

    // The earlier login closed the window, so this opens a new one, which reads the box state and
    // password back from the store.
    login = Open_Login();
    EXPECT_TRUE(Find_Control<QCheckBox>(login, "选择框_保存密码")->isChecked());
    EXPECT_EQ(Text_Of(login, "编辑框_邮箱密码"), G("密码 1"));
    Find_Control<QCheckBox>(login, "选择框_保存密码")->click();
    // Unchecking the box removes the password from the secret store at once.
    EXPECT_FALSE(Secret_Store::Read(G("帐号设置/密码"))) << "unchecking forgets it";
}

} // namespace
