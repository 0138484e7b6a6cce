/*
 * Lets tool windows reach the main window through a Main_Window_Access pointer that the main
 * window installs and removes; each forwarding call does nothing while none is installed.
 * Installing also sets a placement hook that moves other windows out from under the visible main
 * window. The rest keeps the reminder tick, tray remover and process ender callbacks, asks before
 * quitting when work runs, and ends that work before the process.
 */
#include "app/Shell.h"

#include "platform/core/Codec.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

Shell::Main_Window_Access *main_window = nullptr;
std::function<void()> reminder_tick;
std::function<void()> tray_remover;
std::function<void(int)> process_ender;

/** A window that would open under the visible, always-on-top main window opens beside it. */
void Keep_Clear_Of_Main_Window(Runtime_Window *window)
{
    QWidget *panel = main_window ? main_window->Widget() : nullptr;
    // Nothing moves when no main window is installed, when the window is the main window itself,
    // when that window is hidden, or when the placed window is always on top.
    if (!panel || window == panel || !panel->isVisible() || window->Is_Always_On_Top())
        return;
    const QRect docked = panel->frameGeometry();
    if (!docked.intersects(window->frameGeometry()))
        return;
    const QScreen *screen = panel->screen();
    // The side comes from the main window's centre against its screen's centre; without a screen
    // it counts as the left. Example: a main window at x 0, 200 wide, on a 1920 screen is docked
    // left, so the window moves to x 200; docked right, its right edge lands just left of the main
    // window. The y stays.
    const bool docked_left = !screen || docked.center().x() < screen->geometry().center().x();
    window->move(docked_left ? docked.right() + 1 : docked.left() - window->frameGeometry().width(), window->y());
}

} // namespace

namespace Shell {

void Install_Main_Window(Main_Window_Access *access)
{
    main_window = access;
    Windows::Set_Placement(Keep_Clear_Of_Main_Window);
}

void Remove_Main_Window(Main_Window_Access *access)
{
    // A removal by anything other than the installed access leaves it installed.
    if (main_window != access)
        return;
    main_window = nullptr;
    // Clears the placement hook, so windows open where they ask.
    Windows::Set_Placement({});
}

bool Main_Window_Loaded() { return main_window != nullptr; }

QWidget *Main_Window() { return main_window ? main_window->Widget() : nullptr; }

void Restore_Main_Window()
{
    if (main_window)
        main_window->Restore();
}

void Minimise_Main_Window()
{
    if (main_window)
        main_window->Minimise();
}

void Tray_Event(int kind)
{
    if (main_window)
        main_window->Tray_Event(kind);
}

void Reload_Launcher_Trees()
{
    if (main_window)
        main_window->Reload_Launcher_Trees();
}

void Set_Reminder_Timer(int ms)
{
    if (main_window)
        main_window->Set_Reminder_Timer(ms);
}

void Refresh_Tray_Icon()
{
    if (main_window)
        main_window->Refresh_Tray_Icon();
}

void Set_Reminder_Tick(std::function<void()> tick) { reminder_tick = std::move(tick); }

void Run_Reminder_Tick()
{
    if (reminder_tick)
        reminder_tick();
}

void Set_Tray_Remover(std::function<void()> remove) { tray_remover = std::move(remove); }

void Set_Process_Ender(std::function<void(int)> end) { process_ender = std::move(end); }

bool Confirm_Quit()
{
    if (!Running_Work::Any())
        return true;
    return Dialogs::Message_Box(G("邮件或文件正在传送中, 现在退出将中止传送, 尚未发出的邮件不会再发送。\r\n\r\n"
                                  "是否中止传送并退出ZANTO?"),
                                Dialogs::Yes_No, G("退出ZANTO")) == Dialogs::Result_Yes;
}

void Exit_Program(int code)
{
    Running_Work::Cancel_All();
    // Waits up to 10000 ms, processing the UI thread's events every 5 ms instead of blocking.
    const bool ended = Running_Work::Wait_All(10000, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    if (!ended) { // a thread still inside a library: leave without the exit handlers it could run into
        std::fflush(nullptr);
        std::_Exit(code);
    }
    if (tray_remover)
        tray_remover();
    // A set ender replaces the normal exit, and Exit_Program then returns to its caller.
    if (process_ender) {
        process_ender(code);
        return;
    }
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace Shell
