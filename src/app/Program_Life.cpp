/*
 * Holds three callbacks in file-level std::function objects and runs them: the reminder tick, the
 * tray icon remover and the process ender. Confirm_Quit asks only when Running_Work reports
 * running work. Exit_Program cancels the work and waits up to 10000 ms for it, then removes the
 * tray icon and ends the process.
 */
#include "app/Program_Life.h"

#include "platform/core/Codec.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::function<void()> reminder_tick;
std::function<void()> tray_remover;
std::function<void(int)> process_ender;

} // namespace

namespace Program_Life {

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
    // While waiting, the UI thread keeps processing its events every 5 ms instead of blocking.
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

} // namespace Program_Life
