#pragma once

#include <functional>
#include <string>

class Runtime_Window;

// What the catalog editor needs of the main window and the process-wide state. The application
// sets it once at start-up; until then the editor sees no main window, quick-start mode, a
// closed-from-page-button editor and the quick-start catalog beside the program.
// The main window's launcher trees are found by their names 树型框_快速启动 and 树型框_常规启动.
namespace Launcher {

struct Main_Window_Link
{
    /** The loaded main window, or nullptr. */
    std::function<Runtime_Window *()> main_window;
    /** Quick_Start_Mode: 0 quick-start catalog, 1 common-tools catalog. */
    std::function<int()> quick_start_mode;
    /** Quick_Start_Opened_From_Menu, cleared by the reading. */
    std::function<bool()> take_opened_from_menu;
    /** Quick_Start_File_Path. */
    std::function<std::string()> quick_start_file_path;
};

void Set_Main_Window_Link(Main_Window_Link link);

Runtime_Window *Main_Window();
int Quick_Start_Mode();
bool Take_Quick_Start_Opened_From_Menu();
std::string Quick_Start_File_Path();

} // namespace Launcher
