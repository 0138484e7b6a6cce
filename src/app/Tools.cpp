#include "app/Tools.h"

#include "app/Shell.h"

#include <map>

namespace {

std::map<Tools::Window_Id, Tools::Loader> &Loaders()
{
    static std::map<Tools::Window_Id, Tools::Loader> loaders;
    return loaders;
}

std::map<Tools::Action, std::function<void()>> &Actions()
{
    static std::map<Tools::Action, std::function<void()>> actions;
    return actions;
}

} // namespace

namespace Tools {

void Set_Loader(Window_Id window, Loader loader)
{
    if (loader)
        Loaders()[window] = std::move(loader);
    else
        Loaders().erase(window);
}

bool Available(Window_Id window)
{
    return Loaders().count(window) != 0;
}

bool Load(Window_Id window, const Load_Request &request)
{
    auto it = Loaders().find(window);
    if (it == Loaders().end())
        return false;
    Loader loader = it->second; // the loader may replace itself while it runs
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
    auto run = it->second;
    run();
    return true;
}

void Close_Standard(Flag &opened_from_menu)
{
    if (opened_from_menu.exchange(0) != 0)
        return;
    Shell::Restore_Main_Window();
}

void Close_Login(bool tool_window_loaded)
{
    Flag &flag = State().Login_Opened_From_Menu;
    if (!tool_window_loaded && Shell::Main_Window_Loaded() && flag == 0)
        Shell::Restore_Main_Window();
    flag = 0;
}

void Close_Catalog_Editor()
{
    if (State().Quick_Start_Opened_From_Menu.exchange(0) != 0)
        return;
    if (!Shell::Main_Window_Loaded())
        return;
    Shell::Reload_Launcher_Trees();
    Shell::Restore_Main_Window();
}

} // namespace Tools
