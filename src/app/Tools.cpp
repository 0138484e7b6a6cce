/*
 * Keeps two registries, keyed by tool and by action, that subsystems fill at start-up and the
 * shell reads when a tool or menu operation is asked for. A tool with no registered loader stays
 * listed but opening it does nothing, and Load reports false. App_Shell is the single object
 * handed to Shell_Link. It forwards tool opening to this registry and main-window requests to the
 * main window only while one exists; when none is found, each request is dropped.
 */
#include "app/Tools.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "platform/gui/Windows.h"

#include <map>

namespace {

struct Plugged_Window
{
    Tools::Loader load;
    // May be empty; a tool without this check never counts as loaded.
    std::function<bool()> loaded;
};

// Function-local statics are created on first use, so registration from any start-up code finds
// the maps ready.
std::map<Shell_Link::Tool, Plugged_Window> &Plugged()
{
    static std::map<Shell_Link::Tool, Plugged_Window> windows;
    return windows;
}

std::map<Tools::Action, std::function<void()>> &Actions()
{
    static std::map<Tools::Action, std::function<void()>> actions;
    return actions;
}

/** The shell as the tool windows see it: the tool table, the main window and the mini window. */
class App_Shell final : public Shell_Link::Shell
{
public:
    bool Open_Tool(Shell_Link::Tool tool, const Shell_Link::Open_Request &request) override
    {
        return Tools::Load(tool, request);
    }
    bool Tool_Loaded(Shell_Link::Tool tool) override { return Tools::Loaded(tool); }
    bool Main_Window_Loaded() override { return Windows::Is_Loaded<Main_Window>(); }
    void Restore_Main_Window() override
    {
        if (Main_Window *main = Windows::Find<Main_Window>())
            main->Set_Minimised(false);
    }
    void Minimise_Main_Window() override
    {
        if (Main_Window *main = Windows::Find<Main_Window>())
            main->Set_Minimised(true);
    }
    void Reload_Launcher_Trees() override
    {
        if (Main_Window *main = Windows::Find<Main_Window>())
            main->Reload_Launcher_Trees();
    }
    void Set_Reminder_Timer(int ms) override
    {
        if (Main_Window *main = Windows::Find<Main_Window>())
            main->Set_Reminder_Timer(ms);
    }
    // Mini_Window takes an int, so true becomes 1 and false 0.
    void Set_Mini_Window_Busy(bool on) override { Mini_Window::Set_Busy(on ? 1 : 0); }
};

} // namespace

namespace Tools {

void Set_Loader(Shell_Link::Tool window, Loader loader, std::function<bool()> loaded)
{
    // Registering again replaces the earlier loader and check.
    if (loader)
        Plugged()[window] = {std::move(loader), std::move(loaded)};
    else
        Plugged().erase(window);
}

// True as soon as a loader is registered, whether or not its window is open.
bool Available(Shell_Link::Tool window) { return Plugged().count(window) != 0; }

bool Loaded(Shell_Link::Tool window)
{
    auto it = Plugged().find(window);
    return it != Plugged().end() && it->second.loaded && it->second.loaded();
}

bool Load(Shell_Link::Tool window, const Shell_Link::Open_Request &request)
{
    auto it = Plugged().find(window);
    if (it == Plugged().end())
        return false;
    // Calling through it->second would destroy the function object that is running if the loader
    // replaces or erases its own map entry; the local copy keeps it alive.
    Loader loader = it->second.load; // the loader may replace itself while it runs
    loader(request);
    return true;
}

void Set_Action(Action action, std::function<void()> run)
{
    if (run)
        Actions()[action] = std::move(run);
    else
        Actions().erase(action);
}

bool Run_Action(Action action)
{
    auto it = Actions().find(action);
    if (it == Actions().end())
        return false;
    // Copied for the same reason as in Load: the action may replace or remove itself while it
    // runs.
    auto run = it->second;
    run();
    return true;
}

void Install_Shell_Link()
{
    // Static, so the pointer given to Shell_Link stays valid until the process ends.
    static App_Shell shell;
    Shell_Link::Install(&shell);
}

} // namespace Tools
