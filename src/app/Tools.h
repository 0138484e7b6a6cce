#pragma once

#include "common/Process_State.h"

#include <functional>

class QWidget;

// The windows the shell opens, and the closing contract each of them follows. A tool's
// subsystem plugs its window in with Set_Loader (one line in Tool_Loaders.cpp); until then the
// tool is listed on the main window and in the main menu and opens nothing.
namespace Tools {

enum class Window_Id {
    Login,            // Net_Disk_Login_Window, which opens the network disk or the mail sender
    Search,           // Search_Window
    Weather,          // Weather_Window
    Process_Manager,  // Process_Window
    Cd_Drive,         // Cd_Drive_Window
    Diary,            // Diary_Window
    Calendar,         // Calendar_Window (loaded only when not loaded, then given its mode)
    Database_Browser, // Database_Browser_Window
    Registry_Backup,  // Registry_Backup_Window
    Catalog_Editor,   // Quick_Start_Window
    Mail_Accounts,    // Mail_Account_Window
    Net_Disk,         // Net_Disk_Window, opened by the login window
    Mail_Sender,      // Mail_Sender_Window, opened by the login window
};

struct Load_Request
{
    QWidget *parent = nullptr;
    bool modal = false;
    /** For the calendar: the mode given to Calendar_Window.Show_Mode (0 calendar, 1 alarms, 2 memos). */
    int calendar_kind = 0;
};

using Loader = std::function<void(const Load_Request &)>;

/** Plugs a window in; an empty loader takes it out again. */
void Set_Loader(Window_Id window, Loader loader);
bool Available(Window_Id window);
/** Loads the window; false (and nothing happens) while it is not available. */
bool Load(Window_Id window, const Load_Request &request = {});

/** Operations of the CD-tray tool that the main menu runs without its window. */
enum class Action { Open_Cd_Tray, Close_Cd_Tray, Browse_Cd };
void Set_Action(Action action, std::function<void()> run);
bool Run_Action(Action action);

// The closing contract, called from the tools' destroy handlers.

/**
 * Standard: when the tool's opened-from-menu flag is set, it is cleared and the main window
 * stays hidden; otherwise the main window, when loaded, is shown again.
 */
void Close_Standard(Flag &opened_from_menu);

/**
 * The login window: only when neither the network disk nor the mail sender is loaded (the login
 * was abandoned) does the main window come back, unless the login was opened from the menu.
 * Login_Opened_From_Menu ends cleared in every case.
 */
void Close_Login(bool tool_window_loaded);

/**
 * The catalog editor: opened from the menu, the flag is cleared and nothing else happens;
 * otherwise the main window's launcher trees are filled again and the main window is shown.
 */
void Close_Catalog_Editor();

} // namespace Tools
