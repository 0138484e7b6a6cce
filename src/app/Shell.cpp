#include "app/Shell.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void()> reminder_tick;
std::function<void()> tray_remover;
std::function<void(int)> process_ender;

} // namespace

namespace Shell {

void Set_Reminder_Tick(std::function<void()> tick) { reminder_tick = std::move(tick); }

void Run_Reminder_Tick()
{
    if (reminder_tick)
        reminder_tick();
}

void Set_Tray_Remover(std::function<void()> remove) { tray_remover = std::move(remove); }

void Set_Process_Ender(std::function<void(int)> end) { process_ender = std::move(end); }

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
