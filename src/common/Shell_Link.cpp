/*
 * Forwards each tool request to the Shell held in an atomic pointer that Install sets. Each
 * forwarder loads the pointer once into a local, so the null check and the call use the same
 * shell. With no shell installed, questions answer false and requests do nothing. The Close_
 * functions build the closing rules out of these forwarders.
 */
#include "common/Shell_Link.h"

#include <atomic>

namespace Shell_Link {

namespace {

std::atomic<Shell *> installed {nullptr};

} // namespace

void Install(Shell *shell) { installed = shell; }

bool Open_Tool(Tool tool, const Open_Request &request)
{
    Shell *shell = installed;
    return shell && shell->Open_Tool(tool, request);
}

bool Tool_Loaded(Tool tool)
{
    Shell *shell = installed;
    return shell && shell->Tool_Loaded(tool);
}

bool Main_Window_Loaded()
{
    Shell *shell = installed;
    return shell && shell->Main_Window_Loaded();
}

void Restore_Main_Window()
{
    if (Shell *shell = installed)
        shell->Restore_Main_Window();
}

void Minimise_Main_Window()
{
    if (Shell *shell = installed)
        shell->Minimise_Main_Window();
}

void Reload_Launcher_Trees()
{
    if (Shell *shell = installed)
        shell->Reload_Launcher_Trees();
}

void Set_Reminder_Timer(int ms)
{
    if (Shell *shell = installed)
        shell->Set_Reminder_Timer(ms);
}

void Set_Mini_Window_Busy(bool on)
{
    if (Shell *shell = installed)
        shell->Set_Mini_Window_Busy(on);
}

void Close_Standard(const Opening &opening)
{
    if (opening.From_Menu())
        return;
    Restore_Main_Window();
}

void Close_Login(const Opening &opening)
{
    const bool tool_loaded = Tool_Loaded(Tool::Net_Disk) || Tool_Loaded(Tool::Mail_Sender);
    // Unlike Close_Standard, this asks whether the main window is loaded before restoring it. It
    // restores only when neither tool the login opens has a window.
    if (!tool_loaded && !opening.From_Menu() && Main_Window_Loaded())
        Restore_Main_Window();
}

void Close_Catalog_Editor(const Opening &opening)
{
    if (opening.From_Menu())
        return;
    if (!Main_Window_Loaded())
        return;
    // The trees are refilled before the restore, so the main window is shown with the catalog the
    // editor just saved.
    Reload_Launcher_Trees();
    Restore_Main_Window();
}

} // namespace Shell_Link
