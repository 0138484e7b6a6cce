#pragma once

#include <functional>

class QWidget;

// What tool windows of other subsystems may ask of the shell's main window, without depending
// on it. The main window installs itself here while it exists; without it every call does
// nothing (and Main_Window_Loaded is false).
namespace Shell {

/** The tray icon's events (numbers as the runtime reports them). */
enum Tray_Event_Kind { Tray_Left_Click = 1, Tray_Right_Click = 3 };

class Main_Window_Access
{
public:
    virtual ~Main_Window_Access() = default;
    virtual QWidget *Widget() = 0;
    /** State normal: shows the main window again. */
    virtual void Restore() = 0;
    /** State minimised, which hides it. */
    virtual void Minimise() = 0;
    /** Tray event: 1 toggles the main window, 3 pops up the main menu at the mouse. */
    virtual void Tray_Event(int kind) = 0;
    /** Fills both launcher trees again and expands them as at start-up. */
    virtual void Reload_Launcher_Trees() = 0;
    /** The reminder timer's interval in milliseconds; 0 stops it. */
    virtual void Set_Reminder_Timer(int ms) = 0;
    /** Sets the tray icon again (the reminder engine does so every 60 ticks). */
    virtual void Refresh_Tray_Icon() = 0;
};

void Install_Main_Window(Main_Window_Access *access);
void Remove_Main_Window(Main_Window_Access *access);

bool Main_Window_Loaded();
/** The main window (parent of the about box and the registry tool), or nullptr. */
QWidget *Main_Window();
void Restore_Main_Window();
void Minimise_Main_Window();
void Tray_Event(int kind);
void Reload_Launcher_Trees();
void Set_Reminder_Timer(int ms);
void Refresh_Tray_Icon();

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

} // namespace Shell
