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
    /** For the catalog editor: 1 edits the common tools, 0 the quick-start categories. */
    int catalog_mode = 0;
    /** Opened from the main menu: the tool's closing leaves the main window hidden. */
    bool from_menu = false;
    /** For the login window: the tool it opens counts as opened from the main menu. */
    bool target_from_menu = false;
};

/**
 * How a tool window was opened, kept by the window for its closing. Once opened from the main menu
 * it stays so until the window closes, whatever opens it again meanwhile.
 */
class Opening final
{
public:
    void Keep(const Open_Request &request)
    {
        m_from_menu = m_from_menu || request.from_menu;
        m_target_from_menu = m_target_from_menu || request.target_from_menu;
    }
    bool From_Menu() const { return m_from_menu; }
    /** The login window: the request that opens its tool, opened from the menu when it counts so. */
    Open_Request Target_Request() const
    {
        Open_Request request;
        request.from_menu = m_target_from_menu;
        return request;
    }

private:
    bool m_from_menu = false;
    bool m_target_from_menu = false;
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
 * A tool opened from the menu leaves the main window hidden; otherwise the main window, when
 * loaded, is shown again.
 */
void Close_Standard(const Opening &opening);

/**
 * The login window: only when neither the network disk nor the mail sender is loaded (the login
 * was abandoned) does the main window come back, unless the login was opened from the menu.
 */
void Close_Login(const Opening &opening);

/**
 * The catalog editor: opened from the menu, nothing happens; otherwise the main window's launcher
 * trees are filled again and the main window is shown.
 */
void Close_Catalog_Editor(const Opening &opening);

} // namespace Shell_Link
