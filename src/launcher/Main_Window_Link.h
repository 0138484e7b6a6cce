#pragma once

#include <functional>

class Runtime_Window;

// How the catalog editor reaches the main window, which it may not include. The application sets
// it once at start-up; until then the editor sees no main window. The editor reads its mode, its
// opened-from-menu flag and the quick-start catalog's path from the process-wide state.
// The main window's launcher trees are found by their names 树型框_快速启动 and 树型框_常规启动.
namespace Launcher {

struct Main_Window_Link
{
    /** The loaded main window, or nullptr. */
    std::function<Runtime_Window *()> main_window;
};

void Set_Main_Window_Link(Main_Window_Link link);

Runtime_Window *Main_Window();

} // namespace Launcher
