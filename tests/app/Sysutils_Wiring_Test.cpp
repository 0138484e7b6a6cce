/*
 * Opens the real process manager, CD drive tool and registry backup tool from the main window's
 * menu and page buttons, using Wiring_Fixture. The checks cover which windows load and whether the
 * main window is visible afterwards. Dialogs are scripted: Dialog_Script records what was shown
 * (Take_Shown drains the record) and gives answers that are queued before the action that asks.
 * The CD drive roots can point into the temporary program's folders; TearDown resets them. One
 * test checks that memory a tool freed is given back once its window closes.
 */
#include "Main_Window_Fixture.h"
#include "Process_Memory.h"

#include "app/Main_Window.h"
#include "app/Program_Life.h"
#include "app/Tool_Loaders.h"
#include "app/Tools.h"
#include "common/Process_State.h"
#include "platform/cd_drive/Cd_Drive.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"
#include "sysutils/Cd_Drive_Window.h"
#include "sysutils/Process_Window.h"
#include "sysutils/Registry_Backup_Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The process manager, the CD-tray tool and the registry tool opened from the main window.
class Sysutils_Wiring_Test : public Wiring_Fixture
{
protected:
    void TearDown() override
    {
        // The roots are reset before the fixture's own teardown so later tests do not keep the
        // temporary proc and dev folders.
        Cd_Drive::Set_Roots("", "");
        Wiring_Fixture::TearDown();
    }
};

TEST_F(Sysutils_Wiring_Test, TheToolsOpenFromTheMenuAndFromTheirButtons)
{
    Menu_Item("进程管理专家")->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Process_Window>());
    // Opened from the menu, the tool hides the main window, and it stays hidden after the tool
    // closes.
    EXPECT_FALSE(m_window->isVisible());
    Close_Window(Windows::Find<Process_Window>());
    EXPECT_FALSE(m_window->isVisible()) << "opened from the menu";

    Menu_Item("注册表备份专家")->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Registry_Backup_Window>());
    EXPECT_TRUE(Windows::Find<Registry_Backup_Window>()->isVisible()) << "interactive";
    Close_Window(Windows::Find<Registry_Backup_Window>());

    // The main window is restored before a page button is used; a tool opened this way brings it
    // back on close.
    m_window->Set_Minimised(false);
    m_window->Hot_Button(3)->click(); // the computer tools page
    Control<Picture_Button>("图形按钮_光驱小管家")->click();
    ASSERT_TRUE(Windows::Is_Loaded<Cd_Drive_Window>());
    Close_Window(Windows::Find<Cd_Drive_Window>());
    EXPECT_TRUE(m_window->isVisible()) << "opened from its button";
}

TEST_F(Sysutils_Wiring_Test, TheCdMenuItemsRunWithoutTheWindow)
{
    Cd_Drive::Set_Roots(m_program->Path("proc"), m_program->Path("dev")); // a machine without a drive
    // Drains earlier dialogs so only the three CD items are counted. Of the three, exactly one
    // message must appear.
    Dialog_Script::Take_Shown();
    Menu_Item("打开光驱")->trigger();
    Menu_Item("关闭光驱")->trigger();
    Menu_Item("浏览光盘内容")->trigger();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("在您的电脑未发现光驱!"));
    EXPECT_FALSE(Windows::Is_Loaded<Cd_Drive_Window>());
}

TEST_F(Sysutils_Wiring_Test, TheBackupMenuItemAsksForTheFileWithTheWindowHidden)
{
    Dialog_Script::Take_Shown();
    // An empty answer cancels the file-name prompt. The reminder timer is stopped first so the
    // test can see that it restarts at 1000 ms afterwards.
    Dialog_Script::Answer_Text(std::nullopt);
    m_window->Set_Reminder_Timer(0);
    Menu_Item("备份注册表")->trigger();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("请输入要保存的注册表备份文件名"));
    EXPECT_FALSE(Windows::Is_Loaded<Registry_Backup_Window>()) << "cancelled: closed at once";
    EXPECT_EQ(State().Registry_Backup_Mode, 0);
    EXPECT_TRUE(m_window->isVisible()) << "the main window is left as it was";
    EXPECT_TRUE(m_window->Reminder_Timer().isActive()) << "the reminders run again after the dialog";
    EXPECT_EQ(m_window->Reminder_Timer().interval(), 1000);
}

TEST_F(Sysutils_Wiring_Test, WhatAToolFreedGoesBackToTheSystemOnceItsWindowIsGone)
{
    // 48 MB of small blocks, freed behind one that stays, lie in the heap's free lists: without a
    // trim the allocator keeps their pages for good.
    std::vector<std::unique_ptr<char[]>> blocks;
    // 48 * 256 blocks of 4000 bytes is about 48 MB. Filling each block touches its pages so they
    // count as resident.
    for (int i = 0; i < 48 * 256; ++i) {
        blocks.emplace_back(new char[4000]);
        std::fill_n(blocks.back().get(), 4000, char(i));
    }
    auto pin = std::make_unique<char[]>(4000); // above them, so they never join the heap's top
    blocks.clear();
    const long freed_kb = Process_Memory::Resident_Kb();

    ASSERT_TRUE(Tools::Load(Shell_Link::Tool::Cd_Drive));
    ASSERT_TRUE(Windows::Is_Loaded<Cd_Drive_Window>());
    Close_Window<Cd_Drive_Window>();
    // The test passes once resident memory falls at least 32 MB (32 * 1024 kB) below the reading
    // taken with the blocks freed, within 60 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Process_Memory::Resident_Kb() < freed_kb - 32 * 1024; }, 60000))
        << "resident " << Process_Memory::Resident_Kb() << " kB, " << freed_kb << " kB with the blocks freed";
}

TEST_F(Sysutils_Wiring_Test, QuittingDuringARegistryRestoreAsksAndTheDeclinedRestoreStillReportsToItsWindow)
{
    Menu_Item("注册表备份专家")->trigger();
    Registry_Backup_Window *window = Windows::Find<Registry_Backup_Window>();
    ASSERT_NE(window, nullptr);
    m_program->Write("not-a-backup.rbak", "plain text, no archive"); // fails before the settings are touched
    Dialog_Script::Take_Shown();
    // The file answer is queued before the click because the restore asks for its file as soon as
    // the button is pressed.
    Dialog_Script::Answer_Text(m_program->Path("not-a-backup.rbak"));
    window->findChild<QPushButton *>(QStringLiteral("按钮_恢复注册表"))->click();
    // The No answer goes to the quit question, so the restore keeps running while Confirm_Quit
    // returns false.
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    EXPECT_FALSE(Program_Life::Confirm_Quit()) << "the restore runs: quitting asks first";

    const auto failure = G("解压缩您的注册表备份文件失败,请检测备份文件是否正确!");
    std::vector<Dialog_Script::Shown> shown;
    // Polls for up to 60 seconds, gathering every shown dialog until the last one is the failure
    // message.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto &one : Dialog_Script::Take_Shown())
                shown.push_back(one);
            return !shown.empty() && shown.back().text == failure;
        },
        60000));
    // The order is the file prompt, then the quit question, then the restore's failure report.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[1].title, G("退出ZANTO"));
    EXPECT_EQ(shown[2].title, G("解压缩注册表备份文件失败"));
    EXPECT_TRUE(Program_Life::Confirm_Quit()) << "nothing runs any more";
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    Close_Window(window);
}

} // namespace
