// The main window on a real X server (run under xvfb-run): docked, shaped and on top.
#include "Temp_Program.h"
#include "Window_Test.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "app/Reminder_Link.h"
#include "common/Process_State.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Net_Disk_Login_Window.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Screen_Shot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

TEST(Main_Window_Screen_Test, DockedShapedAndOnTop)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Temp_Program program;
    Reset_State();
    Dialog_Script::Enable();
    std::vector<int> exits;
    Program_Life::Set_Process_Ender([&exits](int code) { exits.push_back(code); });

    // A window shown first that the main window must stay above.
    QWidget other(nullptr, Qt::FramelessWindowHint);
    other.setGeometry(100, 200, 300, 200);
    QPalette palette = other.palette();
    palette.setColor(QPalette::Window, Qt::red);
    other.setPalette(palette);
    other.setAutoFillBackground(true);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 60000));

    Main_Window *window = Windows::Load<Main_Window>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    other.raise(); // the other window asks to come to the front

    const int screen_height = window->screen()->geometry().height();
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 223, screen_height - 28));
    QImage own = window->grab().toImage();
    QImage shot;
    auto same = [&](QPoint p) { return shot.pixel(p) == own.pixel(p); };
    // The window manager may still be starting or restacking on a busy machine.
    bool settled = QTest::qWaitFor(
        [&] {
            shot = Screen_Shot();
            return same(QPoint(60, 300)) && same(QPoint(150, 300)) && QColor(shot.pixel(300, 300)) == QColor(Qt::red);
        },
        60000);
    EXPECT_TRUE(settled);
    if (const char *save = std::getenv("ZANTO_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(save));
    EXPECT_TRUE(same(QPoint(60, 300)));                       // the window is there
    EXPECT_TRUE(same(QPoint(150, 300)));                      // above the other window
    EXPECT_EQ(QColor(shot.pixel(300, 300)), QColor(Qt::red)); // the other window beside it
    EXPECT_FALSE(same(QPoint(1, 1)));                         // rounded corners cut away
    EXPECT_FALSE(same(QPoint(221, screen_height - 30)));
    EXPECT_TRUE(window->Is_Always_On_Top());
    delete window;
}

TEST(Main_Window_Screen_Test, MiniWindowStaysAboveTheMainWindow)
{
    Temp_Program program;
    Reset_State();
    Dialog_Script::Enable();
    Program_Life::Set_Process_Ender([](int) {});
    Start_Reminder_Engine(); // its tick re-raises the mini window
    Main_Window *window = Windows::Load<Main_Window>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    Mini_Window *mini = Windows::Find<Mini_Window>();
    ASSERT_NE(mini, nullptr);
    ASSERT_EQ(mini->pos(), QPoint(5, 5)); // its default place lies on the docked main window
    const QImage own = mini->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto shown = [&] {
        QImage shot = Screen_Shot().copy(QRect(mini->pos(), mini->size())).convertToFormat(QImage::Format_RGB32);
        return shot == own;
    };
    bool above = QTest::qWaitFor(shown, 60000);
    EXPECT_TRUE(above) << "the mini window is hidden under the main window";
    Program_Life::Set_Reminder_Tick({});
    Windows::Destroy<Mini_Window>();
    delete window;
}

/** True once the screen shows window exactly as the window draws itself (nothing covers it). */
bool Shown_On_Top(QWidget *window)
{
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return QTest::qWaitFor(
        [&] {
            QImage shot = Screen_Shot().copy(QRect(window->mapToGlobal(QPoint()), window->size()));
            return shot.convertToFormat(QImage::Format_RGB32) == own;
        },
        60000);
}

TEST(Main_Window_Screen_Test, AccountManagerStaysAboveTheLoginThatOpenedIt)
{
    Temp_Program program;
    Reset_State();
    Dialog_Script::Enable();
    State().Login_Target = 0;
    // No account yet: the login's created handler opens the manager, then brings itself up.
    Net_Disk_Login_Window *login = Windows::Load<Net_Disk_Login_Window>();
    Mail_Account_Window *manager = Windows::Find<Mail_Account_Window>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login, 60000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager, 60000));
    ASSERT_TRUE(login->frameGeometry().intersects(manager->frameGeometry()));
    EXPECT_TRUE(Shown_On_Top(manager)) << "the login window covers the manager";
    Close_Window<Net_Disk_Login_Window>();
    Close_Window<Mail_Account_Window>();
}

TEST(Main_Window_Screen_Test, ExitEndsTheProcessCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Temp_Program program;
            Reset_State();
            Main_Window *window = Windows::Load<Main_Window>();
            if (!QTest::qWaitForWindowExposed(window, 60000))
                std::exit(2);
            window->Main_Menu()->actions().constLast()->trigger(); // 退出ZANTO
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
