/*
 * Tests the CD drive tool against a fake machine inside a Temp_Program. Cd_Drive reads proc and
 * dev folders of the test's own, and dialogs are recorded rather than shown. PATH holds only the
 * test's bin folder, where a recording opener writes each path it is given to opened.txt. SetUp
 * installs these and TearDown closes the window and undoes the roots and the dialog script.
 * Recording_Shell counts main-window restores for the closing test.
 */
#include "sysutils/Cd_Drive_Window.h"

#include "Recording_Shell.h"
#include "Sysutils_Test_Support.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/cd_drive/Cd_Drive.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The machine as the tool sees it: a /proc and a /dev of the test's own, with or without a drive,
// and only the test's programs on PATH (the desktop's opener and unmounter).
class Cd_Drive_Window_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // While enabled, dialogs are collected for Dialog_Script::Take_Shown instead of being
        // shown.
        Dialog_Script::Enable(true);
        Files::Create_Folder(Dev());
        Files::Create_Folder(Proc());
        // The mounts file starts with only a root file system, so no disc counts as mounted until
        // Add_Drive rewrites it.
        Files::Write_File(Proc() + "/mounts", "/dev/sda1 / ext4 rw 0 0\n");
        Cd_Drive::Set_Roots(Proc(), Dev());
        Write_Recording_Opener(Bin(), Opened_Log());
    }
    void TearDown() override
    {
        Close_Window<Cd_Drive_Window>();
        Cd_Drive::Set_Roots("", "");
        Dialog_Script::Enable(false);
    }

    std::string Proc() const { return m_program.Path("proc"); }
    std::string Dev() const { return m_program.Path("dev"); }
    std::string Bin() const { return m_program.Path("bin"); }
    std::string Opened_Log() const { return m_program.Path("opened.txt"); }

    /** A drive sr0 whose disc is mounted at mount_point ("" for none). */
    void Add_Drive(const std::string &mount_point)
    {
        // The cdrom info names the drive sr0, and the device under the fake dev folder is only an
        // empty file.
        Files::Write_File(Proc() + "/sys/dev/cdrom/info", "drive name:\t\tsr0\n");
        Files::Write_File(Dev() + "/sr0", "");
        if (!mount_point.empty()) {
            Files::Create_Folder(mount_point);
            // The kernel writes a blank in a mount point as \040.
            std::string field =
                QString::fromStdString(Files::Native_Path(mount_point).string()).replace(" ", "\\040").toStdString();
            Files::Write_File(Proc() + "/mounts",
                              "/dev/sda1 / ext4 rw 0 0\n" + Dev() + "/sr0 " + field + " iso9660 ro 0 0\n");
        }
    }
    void Click(const char *name)
    {
        QTest::mouseClick(Find_Control<QAbstractButton>(Windows::Find<Cd_Drive_Window>(), name), Qt::LeftButton);
    }

    Temp_Program m_program;
    Recording_Shell m_shell;
    Environment_Guard m_path {"PATH", QByteArray()};
    // Only the test's bin folder is on PATH, so the tool finds the recording opener and any umount
    // a test writes, and no system program.
    void Set_Path() { qputenv("PATH", QByteArray::fromStdString(Bin())); }
};

TEST_F(Cd_Drive_Window_Test, WithoutADriveOnlyBrowsingSaysSoAndTheWindowStaysClosed)
{
    Set_Path();
    Cd_Drive_Window::On_Open_Tray_Click();
    Cd_Drive_Window::On_Close_Tray_Click();
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    // With no drive, tray operations show nothing and the first drive is an empty string; only
    // browsing reports the missing drive.
    EXPECT_EQ(Cd_Drive_Window::Find_First_Cd_Drive(), "");
    Cd_Drive_Window::On_Browse_Disc_Click();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("在您的电脑未发现光驱!"));
    EXPECT_EQ(shown[0].title, G("找不到光驱"));
    EXPECT_EQ(shown[0].flags, 0x30);
    EXPECT_FALSE(Windows::Is_Loaded<Cd_Drive_Window>()) << "the menu's operations need no window";
    EXPECT_FALSE(Files::Exists(Opened_Log()));
}

TEST_F(Cd_Drive_Window_Test, BrowsingOpensTheMountedDiscInTheFileBrowser)
{
    Set_Path();
    const std::string disc = m_program.Path(G("光盘 1"));
    Add_Drive(disc);
    EXPECT_EQ(Cd_Drive_Window::Find_First_Cd_Drive(), Dev() + "/sr0");
    Windows::Load<Cd_Drive_Window>();
    Click("按钮_浏览光盘内容");
    const std::string native = Files::Native_Path(disc).string();
    // The expected log holds the native mount point, blank included, on two lines.
    EXPECT_EQ(Wait_For_Opener(Opened_Log()), native + "\n" + native + "\n");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
}

TEST_F(Cd_Drive_Window_Test, ADriveWithoutAMountedDiscSaysThereIsNothingToBrowse)
{
    Set_Path();
    Add_Drive("");
    Cd_Drive_Window::On_Browse_Disc_Click();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("找不到光盘"));
    EXPECT_FALSE(Files::Exists(Opened_Log()));
}

TEST_F(Cd_Drive_Window_Test, OpeningTheTrayOfABusyDiscSaysWhyItStaysShut)
{
    Set_Path();
    Add_Drive(m_program.Path("disc"));
    // This umount fails with status 32 and writes a busy message to its error output; the dialog
    // text must end with that message.
    Write_Program(Bin(), "umount", "echo 'umount: /media/disc: target is busy.' >&2\nexit 32\n");
    Windows::Load<Cd_Drive_Window>();
    Click("按钮_打开光驱");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, G("光盘正在使用, 无法打开光驱:\n") + "umount: /media/disc: target is busy.");
    EXPECT_EQ(shown[0].title, G("打开光驱失败"));
    EXPECT_EQ(shown[0].flags, 0x30);
    // Closing the tray after the failed opening must not add a dialog.
    Click("按钮_关闭光驱");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "closing the tray reports nothing";
}

TEST_F(Cd_Drive_Window_Test, ClosingFollowsTheToolClosingContract)
{
    struct Case
    {
        bool from_menu;
        int restored;
    };
    // Opened other than from the menu, closing restores the main window once; opened from the
    // menu, it restores nothing.
    for (const Case &c : {Case {false, 1}, Case {true, 0}}) {
        m_shell.restored = 0;
        Cd_Drive_Window *window = Windows::Load<Cd_Drive_Window>();
        ASSERT_NE(window, nullptr);
        // The tool's fixed title and size are checked after Keep_Opening in both cases.
        window->Keep_Opening({.from_menu = c.from_menu});
        EXPECT_EQ(window->windowTitle(), QStringLiteral("光驱小管家"));
        EXPECT_EQ(window->size(), QSize(343, 185));
        Click("图形按钮_关闭窗口");
        EXPECT_FALSE(Windows::Is_Loaded<Cd_Drive_Window>());
        EXPECT_EQ(m_shell.restored, c.restored);
    }
}

} // namespace
