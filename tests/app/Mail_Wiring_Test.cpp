/*
 * Checks the login window used for the network disk and the mail sender, and the mail account
 * manager, as they are opened from the main window. State().Login_Target records which target the
 * login serves: the 超级网络U盘 menu item sets 0 and the 图形按钮_邮件快递精灵 page button sets 1. After a login,
 * the opened-from-menu flag passes to the window the login opens, so that window also leaves a
 * menu-opened main window hidden on closing.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Tool_Loaders.h"
#include "common/Process_State.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Mail_Sender_Window.h"
#include "mail/Mail_State.h"
#include "mail/Net_Disk_Login_Window.h"
#include "netdisk/Net_Disk_Window.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The login window and the account manager opened from the main window.
class Mail_Wiring_Test : public Wiring_Fixture
{
protected:
};

TEST_F(Mail_Wiring_Test, LoginFromTheMenuAbandonedLeavesTheMainWindowHidden)
{
    Menu_Item("超级网络U盘")->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    EXPECT_EQ(State().Login_Target, 0);
    EXPECT_TRUE(Windows::Find<Net_Disk_Login_Window>()->Opened_From_Menu());
    EXPECT_FALSE(m_window->isVisible());
    Close_Window<Net_Disk_Login_Window>();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Mail_Wiring_Test, LoginFromThePageButtonAbandonedShowsTheMainWindow)
{
    Control<Picture_Button>("图形按钮_邮件快递精灵")->click();
    ASSERT_TRUE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    EXPECT_EQ(State().Login_Target, 1);
    EXPECT_FALSE(Windows::Find<Net_Disk_Login_Window>()->Opened_From_Menu());
    EXPECT_FALSE(m_window->isVisible());
    Close_Window<Net_Disk_Login_Window>();
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Mail_Wiring_Test, AccountManagerIsModalWithoutParent)
{
    bool seen = false;
    // The manager is modal, so trigger below runs its own event loop; this zero-delay timer fires
    // inside that loop, checks the open manager, then destroys it, which lets trigger return.
    QTimer::singleShot(0, [&seen] {
        auto *manager = Windows::Find<Mail_Account_Window>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->parentWidget(), nullptr);
        EXPECT_EQ(manager->windowModality(), Qt::ApplicationModal);
        seen = true;
        manager->Destroy();
    });
    Menu_Item("邮箱帐号设定")->trigger(); // returns when the manager is closed
    EXPECT_TRUE(seen);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Mail_Wiring_Test, LoginForTheNetworkDiskOpensIt)
{
    Menu_Item("超级网络U盘")->trigger();
    auto *login = Windows::Find<Net_Disk_Login_Window>();
    ASSERT_NE(login, nullptr);
    // A password is typed so the login goes ahead; no server is running, so the disk window's
    // structure read fails and is waited on (up to 30 s) before closing.
    login->findChild<QLineEdit *>(QStringLiteral("编辑框_邮箱密码"))->setText(QStringLiteral("secret"));
    login->findChild<QPushButton *>(QStringLiteral("按钮_登陆"))->click();
    ASSERT_TRUE(Windows::Is_Loaded<Net_Disk_Window>());
    EXPECT_TRUE(QTest::qWaitFor([] { return !Windows::Find<Net_Disk_Window>()->Structure_Read_Running(); }, 30000))
        << "no server: its read fails";
    EXPECT_TRUE(Windows::Find<Net_Disk_Window>()->Opened_From_Menu()) << "passed on by the login window";
    Close_Window<Net_Disk_Window>();
    EXPECT_FALSE(m_window->isVisible()) << "opened from the menu: the main window stays hidden";
}

TEST_F(Mail_Wiring_Test, LoginForTheMailSenderOpensItAndItsCloseLeavesTheMenuOpenedMainWindowHidden)
{
    Menu_Item("邮件快递精灵")->trigger();
    auto *login = Windows::Find<Net_Disk_Login_Window>();
    ASSERT_NE(login, nullptr);
    login->findChild<QLineEdit *>(QStringLiteral("编辑框_邮箱密码"))->setText(QStringLiteral("secret"));
    login->findChild<QPushButton *>(QStringLiteral("按钮_登陆"))->click();
    // The login window is destroyed when it opens the sender; deleting destroyed windows makes it
    // no longer loaded, as the check below expects.
    Delete_Destroyed_Windows();
    ASSERT_TRUE(Windows::Is_Loaded<Mail_Sender_Window>());
    EXPECT_FALSE(Windows::Is_Loaded<Net_Disk_Login_Window>());
    EXPECT_TRUE(Windows::Find<Mail_Sender_Window>()->Opened_From_Menu()) << "passed on by the login window";
    Close_Window<Mail_Sender_Window>();
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
