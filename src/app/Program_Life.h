#pragma once

#include <functional>

// The life of the process as the shell's own windows share it: the reminder engine's tick, the tray
// icon's events and the ending of the program. What tool windows ask of the shell is Shell_Link.
namespace Program_Life {

/** The tray icon's events (numbers as the runtime reports them). */
enum Tray_Event_Kind { Tray_Left_Click = 1, Tray_Right_Click = 3 };

/**
 * The reminder engine's handler of the main window's one-second tick. Nothing runs until it
 * is set; an empty function removes it.
 */
void Set_Reminder_Tick(std::function<void()> tick);
void Run_Reminder_Tick();

/**
 * Whether the user still wants to quit: while mail or files are being sent or received, asks
 * whether to stop them; true when nothing runs or the user chose to stop it.
 */
bool Confirm_Quit();

/**
 * Ends the running work (cancelled, its threads joined), removes the tray icon and ends the process
 * with code; tests replace the ending.
 */
void Exit_Program(int code = 0);
void Set_Tray_Remover(std::function<void()> remove);
void Set_Process_Ender(std::function<void(int)> end);

} // namespace Program_Life
