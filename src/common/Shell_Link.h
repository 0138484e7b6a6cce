#pragma once

#include "common/Process_State.h"

class QWidget;

// What a tool window may ask of the application shell: open another tool, show or hide the main
// window, refill the launcher trees, pause the reminder timer, the mini window's busy picture,
// and the closing contract. The application implements Shell once and installs it at start-up;
// until then (and in tests that install none) every request does nothing and every question
// says no. Tools call the free functions, never the installed Shell.
namespace Shell_Link {

enum class Tool {
    Login,            // Net_Disk_Login_Window, which opens the network disk or the mail sender
    Net_Disk,         // Net_Disk_Window
    Mail_Sender,      // Mail_Sender_Window
    Mail_Accounts,    // Mail_Account_Window
    Search,           // Search_Window
    Weather,          // Weather_Window
    Process_Manager,  // Process_Window
    Cd_Drive,         // Cd_Drive_Window
    Diary,            // Diary_Window
    Calendar,         // Calendar_Window (loaded only when not loaded, then given its mode)
    Database_Browser, // Database_Browser_Window
    Registry_Backup,  // Registry_Backup_Window
    Catalog_Editor,   // Quick_Start_Window
};

struct Open_Request
{
    QWidget *parent = nullptr;
    bool modal = false;
    /** For the calendar: the mode given to Calendar_Window.Show_Mode. */
    int calendar_mode = 0;
};

class Shell
{
public:
    virtual ~Shell() = default;
    /** False (and nothing happens) while the tool has no window. */
    virtual bool Open_Tool(Tool tool, const Open_Request &request) = 0;
    virtual bool Tool_Loaded(Tool tool) = 0;
    virtual bool Main_Window_Loaded() = 0;
    virtual void Restore_Main_Window() = 0;
    virtual void Minimise_Main_Window() = 0;
    virtual void Reload_Launcher_Trees() = 0;
    virtual void Set_Reminder_Timer(int ms) = 0;
    virtual void Set_Mini_Window_Busy(bool on) = 0;
};

/** Installs the shell (nullptr removes it); called once by the application at start-up. */
void Install(Shell *shell);

bool Open_Tool(Tool tool, const Open_Request &request = {});
bool Tool_Loaded(Tool tool);
bool Main_Window_Loaded();
/** The main window's state back to normal, which shows it. */
void Restore_Main_Window();
/** The main window's state minimised, which hides it. */
void Minimise_Main_Window();
/** Fills both launcher trees of the main window again. */
void Reload_Launcher_Trees();
/** The main window's reminder timer interval in milliseconds; 0 stops it. */
void Set_Reminder_Timer(int ms);
/** The mini window's busy picture on or off; callable from any thread. */
void Set_Mini_Window_Busy(bool on);

// The closing contract, run by the tools' destroy handlers.

/**
 * When the tool's opened-from-menu flag is set, it is cleared and the main window stays hidden;
 * otherwise the main window, when loaded, is shown again.
 */
void Close_Standard(Flag &opened_from_menu);

/**
 * The login window: only when neither the network disk nor the mail sender is loaded (the login
 * was abandoned) does the main window come back, unless the login was opened from the menu.
 * Login_Opened_From_Menu ends cleared in every case.
 */
void Close_Login();

/**
 * The catalog editor: opened from the menu, the flag is cleared and nothing else happens;
 * otherwise the main window's launcher trees are filled again and the main window is shown.
 */
void Close_Catalog_Editor();

} // namespace Shell_Link
