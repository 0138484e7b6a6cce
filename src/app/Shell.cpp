#include "app/Shell.h"

#include <cstdio>
#include <cstdlib>

namespace {

Shell::Main_Window_Access *main_window = nullptr;
std::function<void()> reminder_tick;
std::function<void()> tray_remover;
std::function<void(int)> process_ender;

} // namespace

namespace Shell {

void Install_Main_Window(Main_Window_Access *access)
{
    main_window = access;
}

void Remove_Main_Window(Main_Window_Access *access)
{
    if (main_window == access)
        main_window = nullptr;
}

bool Main_Window_Loaded()
{
    return main_window != nullptr;
}

QWidget *Main_Window()
{
    return main_window ? main_window->Widget() : nullptr;
}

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

void Set_Reminder_Tick(std::function<void()> tick)
{
    reminder_tick = std::move(tick);
}

void Run_Reminder_Tick()
{
    if (reminder_tick)
        reminder_tick();
}

void Set_Tray_Remover(std::function<void()> remove)
{
    tray_remover = std::move(remove);
}

void Set_Process_Ender(std::function<void(int)> end)
{
    process_ender = std::move(end);
}

void Exit_Program(int code)
{
    if (tray_remover)
        tray_remover();
    if (process_ender) {
        process_ender(code);
        return;
    }
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace Shell
