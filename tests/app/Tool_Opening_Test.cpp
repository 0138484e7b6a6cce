/*
 * Tests how the main window opens tools, using fake windows instead of the real tools. Plug
 * installs a loader that records the request and loads a Fake_Tool that keeps it; Record only
 * records. Each fake calls its Shell_Link close function from On_Window_Destroy with the kept
 * request, so destroying it shows what its opening means. A button opening shows the main window
 * again, while a menu opening leaves it hidden. Other tests cover the menu's contents, tray
 * events, the mini window, autostart, the reminder timer and a busy flag set from another thread.
 * SetUp starts the program before each test.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "app/Tools.h"
#include "common/Process_State.h"
#include "platform/autostart/Autostart.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <thread>

namespace {

// A tool window whose destroy handler follows the standard closing contract with how it was opened.
class Fake_Tool final : public Runtime_Window
{
public:
    explicit Fake_Tool(QWidget *parent = nullptr)
        : Runtime_Window(parent)
    {
    }
    // Filled by Keep in the loader; On_Window_Destroy passes it to the matching close function.
    Shell_Link::Opening opening;

protected:
    // The close runs from the destroy handler, so it sees the opening only if Keep was called
    // right after loading.
    void On_Window_Destroy() override { Shell_Link::Close_Standard(opening); }
};

class Fake_Login final : public Runtime_Window
{
public:
    explicit Fake_Login(QWidget *parent = nullptr)
        : Runtime_Window(parent)
    {
    }
    Shell_Link::Opening opening;

protected:
    // Same pattern as Fake_Tool, but closing goes through the login path.
    void On_Window_Destroy() override { Shell_Link::Close_Login(opening); }
};

class Fake_Editor final : public Runtime_Window
{
public:
    explicit Fake_Editor(QWidget *parent = nullptr)
        : Runtime_Window(parent)
    {
    }
    Shell_Link::Opening opening;

protected:
    // Closing goes through the catalog editor's path, which gets the kept opening in the same way.
    void On_Window_Destroy() override { Shell_Link::Close_Catalog_Editor(opening); }
};

// One loader call: which tool was asked for and with what request.
struct Load_Record
{
    Shell_Link::Tool window;
    Shell_Link::Open_Request request;
};

class Tool_Opening_Test : public Main_Window_Fixture
{
protected:
    void SetUp() override
    {
        Main_Window_Fixture::SetUp();
        Start();
    }

    /** Plugs in a fake window that follows the standard contract. */
    void Plug(Shell_Link::Tool id)
    {
        Tools::Set_Loader(id, [this, id](const Shell_Link::Open_Request &request) {
            // The request is recorded before the window loads. The window is loaded with the
            // request's parent and modal flag, so the tests can check both.
            m_loads.push_back({id, request});
            Windows::Load<Fake_Tool>(request.parent, request.modal)->opening.Keep(request);
        });
    }

    void Record(Shell_Link::Tool id)
    {
        // Only records the request and loads no window, so the main window's state afterwards
        // comes from the opener alone.
        Tools::Set_Loader(id, [this, id](const Shell_Link::Open_Request &request) {
            m_loads.push_back({id, request});
        });
    }

    std::vector<Load_Record> m_loads;
};

TEST_F(Tool_Opening_Test, MenuHoldsEveryItemInOrder)
{
    // Lists a menu's captions joined by '|', with each separator shown as "-".
    auto captions = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list.join('|');
    };
    QMenu *menu = m_window->Main_Menu();
    EXPECT_EQ(captions(menu),
              QStringLiteral("显示/隐藏主界面|取消菜单激活|-|超级网络工具|超级电脑工具|系统设置|-|看日历|写日记|-|"
                             "打开光驱|关闭光驱|浏览光盘内容|-|备份注册表|恢复注册表|-|关于ZANTO|退出ZANTO"));
    QStringList groups;
    // Collects the submenus in top-level order, giving three groups of captions.
    for (QAction *action : menu->actions())
        if (action->menu())
            groups << captions(action->menu());
    EXPECT_EQ(
        groups,
        QStringList(
            {QStringLiteral("超级网络U盘|邮件快递精灵|dodudo|星语天气预报"),
             QStringLiteral("进程管理专家|光驱小管家|doraz|显示日历薄|数据库浏览器|注册表备份专家|闹铃设定|我的备忘录"),
             QStringLiteral("显示/隐藏小窗口|跟随电脑启动|-|快速启动设定|常用工具设定|邮箱帐号设定")}));
    int with_icon = 0;
    for (QAction *action : menu->actions())
        with_icon += !action->icon().isNull();
    EXPECT_EQ(with_icon, 13); // every top-level item with a picture, groups included
}

TEST_F(Tool_Opening_Test, ButtonOpeningShowsTheMainWindowAgainOnClose)
{
    Plug(Shell_Link::Tool::Process_Manager);
    m_window->Hot_Button(3)->click();
    Control<Picture_Button>("图形按钮_进程管理专家")->click();
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_TRUE(Windows::Is_Loaded<Fake_Tool>());
    // A button opening gives the tool no parent, and the opening is not marked as from the menu.
    EXPECT_EQ(Windows::Find<Fake_Tool>()->parentWidget(), nullptr);
    EXPECT_FALSE(Windows::Find<Fake_Tool>()->opening.From_Menu());
    Windows::Destroy<Fake_Tool>();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->Is_Minimised());
}

TEST_F(Tool_Opening_Test, MenuOpeningLeavesTheMainWindowHiddenOnClose)
{
    Plug(Shell_Link::Tool::Process_Manager);
    Menu_Item("进程管理专家")->trigger();
    ASSERT_EQ(m_loads.size(), 1u);
    EXPECT_TRUE(m_loads[0].request.from_menu);
    EXPECT_FALSE(m_window->isVisible());
    Windows::Destroy<Fake_Tool>();
    EXPECT_FALSE(m_window->isVisible());
    // Tray event 1 brings back the main window that the menu opening left hidden.
    m_window->On_Tray_Event(1);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Tool_Opening_Test, LoginTargetsAndAbandonedLogins)
{
    Shell_Link::Open_Request login_request;
    Tools::Set_Loader(Shell_Link::Tool::Login, [&login_request](const Shell_Link::Open_Request &request) {
        login_request = request;
        Windows::Load<Fake_Login>()->opening.Keep(request);
    });
    Process_State &state = State();
    // From the menu: both flags, target 0; abandoning leaves the main window hidden.
    Menu_Item("超级网络U盘")->trigger();
    EXPECT_EQ(state.Login_Target, 0);
    EXPECT_TRUE(login_request.from_menu);
    EXPECT_TRUE(login_request.target_from_menu); // the network disk it opens counts as opened from the menu
    Windows::Destroy<Fake_Login>();
    EXPECT_FALSE(m_window->isVisible());
    // From the page button: target 1, no flags; abandoning shows the main window.
    m_window->On_Tray_Event(1);
    // The page button sets login target 1 and clears both menu flags, so abandoning the login
    // shows the main window again.
    Control<Picture_Button>("图形按钮_邮件快递精灵")->click();
    EXPECT_EQ(state.Login_Target, 1);
    EXPECT_FALSE(login_request.from_menu);
    EXPECT_FALSE(login_request.target_from_menu);
    EXPECT_FALSE(m_window->isVisible());
    Windows::Destroy<Fake_Login>();
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Tool_Opening_Test, CalendarKindsAndFlags)
{
    Record(Shell_Link::Tool::Calendar);
    struct Case
    {
        const char *item;
        int kind;
    };
    // The last menu item also opens the calendar with mode 0.
    for (Case c : {Case {"显示日历薄", 0}, Case {"闹铃设定", 1}, Case {"我的备忘录", 2}, Case {"看日历", 0}}) {
        m_loads.clear();
        Menu_Item(c.item)->trigger();
        ASSERT_EQ(m_loads.size(), 1u) << c.item;
        EXPECT_EQ(m_loads[0].request.calendar_mode, c.kind) << c.item;
        EXPECT_TRUE(m_loads[0].request.from_menu) << c.item;
    }
    m_loads.clear();
    m_window->On_Tray_Event(1);
    m_window->Hot_Button(3)->click();
    // The page-3 button opens mode 2 without the menu flag.
    Control<Picture_Button>("图形按钮_备忘录")->click();
    ASSERT_EQ(m_loads.size(), 1u);
    EXPECT_EQ(m_loads[0].request.calendar_mode, 2);
    EXPECT_FALSE(m_loads[0].request.from_menu);
}

TEST_F(Tool_Opening_Test, RegistryBackupAndRestoreOpenOverTheVisibleMainWindow)
{
    Plug(Shell_Link::Tool::Registry_Backup);
    struct Case
    {
        const char *item;
        int mode;
    };
    // Each registry item sets its mode in the process state and opens the tool with the main
    // window as parent, which stays visible before and after.
    for (Case c : {Case {"备份注册表", 32}, Case {"恢复注册表", 64}}) {
        Menu_Item(c.item)->trigger();
        EXPECT_EQ(State().Registry_Backup_Mode, c.mode);
        ASSERT_TRUE(Windows::Is_Loaded<Fake_Tool>());
        EXPECT_TRUE(Windows::Find<Fake_Tool>()->opening.From_Menu());
        EXPECT_EQ(Windows::Find<Fake_Tool>()->parentWidget(), m_window);
        EXPECT_TRUE(m_window->isVisible());
        Windows::Destroy<Fake_Tool>();
        EXPECT_TRUE(m_window->isVisible());
    }
    // Opening the registry tool itself sets the mode back to 0 and hides the main window.
    State().Registry_Backup_Mode = 64;
    Menu_Item("注册表备份专家")->trigger();
    EXPECT_EQ(State().Registry_Backup_Mode, 0);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Tool_Opening_Test, CatalogEditorFromPageButtonsAndFromTheMenu)
{
    Shell_Link::Open_Request editor_request;
    Tools::Set_Loader(Shell_Link::Tool::Catalog_Editor, [&editor_request](const Shell_Link::Open_Request &request) {
        editor_request = request;
        Windows::Load<Fake_Editor>()->opening.Keep(request);
    });
    m_window->Hot_Button(1)->click();
    Control<QToolButton>("按钮_项目设置")->click();
    EXPECT_EQ(editor_request.catalog_mode, 0);
    ASSERT_TRUE(Windows::Is_Loaded<Fake_Editor>());
    EXPECT_FALSE(Windows::Find<Fake_Editor>()->opening.From_Menu());
    EXPECT_TRUE(m_window->isVisible()); // the editor minimises the main window itself
    // Stands in for the editor minimising the main window; destroying a button-opened editor shows
    // it again.
    m_window->Set_Minimised(true);
    Windows::Destroy<Fake_Editor>();
    EXPECT_TRUE(m_window->isVisible());

    // From the menu the editor opens with mode 1, and the main window stays hidden after it
    // closes.
    Menu_Item("常用工具设定")->trigger();
    EXPECT_EQ(editor_request.catalog_mode, 1);
    ASSERT_TRUE(Windows::Is_Loaded<Fake_Editor>());
    EXPECT_TRUE(Windows::Find<Fake_Editor>()->opening.From_Menu());
    EXPECT_FALSE(m_window->isVisible());
    Windows::Destroy<Fake_Editor>();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Tool_Opening_Test, ToolsNotBuiltYetOpenNothing)
{
    m_window->Hot_Button(3)->click();
    Control<Picture_Button>("图形按钮_doraz")->click();
    Menu_Item("doraz")->trigger();
    Menu_Item("快速启动设定")->trigger();
    Menu_Item("备份注册表")->trigger();
    Menu_Item("邮箱帐号设定")->trigger();
    Menu_Item("打开光驱")->trigger();
    // After every trigger above the main window must still be visible.
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(Tool_Opening_Test, AccountManagerIsModalWithoutParentAndCdItemsRunTheirOperations)
{
    Record(Shell_Link::Tool::Mail_Accounts);
    std::vector<Tools::Action> ran;
    for (auto action : {Tools::Action::Open_Cd_Tray, Tools::Action::Close_Cd_Tray, Tools::Action::Browse_Cd})
        Tools::Set_Action(action, [&ran, action] { ran.push_back(action); });
    Menu_Item("邮箱帐号设定")->trigger();
    ASSERT_EQ(m_loads.size(), 1u);
    // The account manager opens modal and with no parent, while the main window stays visible.
    EXPECT_TRUE(m_loads[0].request.modal);
    EXPECT_EQ(m_loads[0].request.parent, nullptr);
    EXPECT_TRUE(m_window->isVisible());
    Menu_Item("打开光驱")->trigger();
    Menu_Item("关闭光驱")->trigger();
    Menu_Item("浏览光盘内容")->trigger();
    EXPECT_EQ(ran, (std::vector<Tools::Action> {Tools::Action::Open_Cd_Tray, Tools::Action::Close_Cd_Tray,
                                                Tools::Action::Browse_Cd}));
    // The actions capture the local ran by reference, so they are cleared before it goes out of
    // scope.
    for (auto action : {Tools::Action::Open_Cd_Tray, Tools::Action::Close_Cd_Tray, Tools::Action::Browse_Cd})
        Tools::Set_Action(action, {});
}

TEST_F(Tool_Opening_Test, MiniWindowToggleAndStartWithComputer)
{
    ASSERT_TRUE(Windows::Is_Loaded<Mini_Window>());
    Menu_Item("显示/隐藏小窗口")->trigger();
    EXPECT_FALSE(Windows::Is_Loaded<Mini_Window>());
    // Each toggle unloads or loads the mini window and writes "0" or "1" under that setting.
    EXPECT_EQ(Read_Config("显示窗口"), "0");
    Menu_Item("显示/隐藏小窗口")->trigger();
    EXPECT_TRUE(Windows::Is_Loaded<Mini_Window>());
    EXPECT_EQ(Read_Config("显示窗口"), "1");

    // The expected value joins folder and file name with a backslash, the same form the autostart
    // tests write.
    std::string path = Program::Directory() + "\\" + Program::File_Name();
    QAction *autostart = Menu_Item("跟随电脑启动");
    autostart->trigger();
    EXPECT_TRUE(autostart->isChecked());
    EXPECT_EQ(Autostart::Read(), path);
    autostart->trigger();
    EXPECT_FALSE(autostart->isChecked());
    EXPECT_EQ(Autostart::Read(), "");
    // Unchecking writes an empty value; the entry file stays, and Read then gives an empty string.
    EXPECT_TRUE(Files::Exists(Autostart::Entry_Path())); // present and empty
}

TEST_F(Tool_Opening_Test, TrayMenuAndExitItem)
{
    // Tray event 3 shows the menu. Hiding the menu sets Mini_Window_Raise_Allowed back to 1.
    State().Mini_Window_Raise_Allowed = 0;
    m_window->On_Tray_Event(3);
    EXPECT_TRUE(m_window->Main_Menu()->isVisible());
    m_window->Main_Menu()->hide();
    EXPECT_EQ(State().Mini_Window_Raise_Allowed, 1);
    Menu_Item("显示/隐藏主界面")->trigger();
    EXPECT_FALSE(m_window->isVisible());
    Menu_Item("退出ZANTO")->trigger();
    // The exit item ends the process once with code 0, which the fixture records in m_exits, and
    // it hides the tray icon.
    EXPECT_EQ(m_exits, std::vector<int> {0});
    EXPECT_FALSE(m_window->Tray_Icon()->isVisible());
}

TEST_F(Tool_Opening_Test, ToolRequestsReachTheMainWindowAndTheMiniWindow)
{
    EXPECT_TRUE(Shell_Link::Main_Window_Loaded());
    Shell_Link::Minimise_Main_Window();
    EXPECT_FALSE(m_window->isVisible());
    Shell_Link::Restore_Main_Window();
    EXPECT_TRUE(m_window->isVisible());

    Mini_Window *mini = Windows::Find<Mini_Window>();
    ASSERT_NE(mini, nullptr);
    // When the call comes from another thread the busy picture appears only after the event loop
    // runs, hence the wait. The later call from the test's own thread takes effect at once.
    std::thread worker([] { Shell_Link::Set_Mini_Window_Busy(true); }); // as tools' workers do
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([mini] { return mini->Busy_Picture()->isVisible(); }, 60000));
    Shell_Link::Set_Mini_Window_Busy(false);
    EXPECT_FALSE(mini->Busy_Picture()->isVisible());
}

TEST_F(Tool_Opening_Test, ReminderTickRunsTheHookAndTheTimerCanBeStopped)
{
    int ticks = 0;
    Program_Life::Set_Reminder_Tick([&ticks] { ++ticks; });
    // A 5 ms interval gives two ticks quickly; an interval of 0 stops the timer.
    Shell_Link::Set_Reminder_Timer(5);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 60000));
    Shell_Link::Set_Reminder_Timer(0);
    EXPECT_FALSE(m_window->Reminder_Timer().isActive());
    // The hook captures the local ticks, so it is cleared before the 1000 ms timer is restored.
    Program_Life::Set_Reminder_Tick({});
    Shell_Link::Set_Reminder_Timer(1000);
    EXPECT_TRUE(m_window->Reminder_Timer().isActive());
    EXPECT_EQ(m_window->Reminder_Timer().interval(), 1000);
}

} // namespace
