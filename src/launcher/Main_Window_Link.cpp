#include "launcher/Main_Window_Link.h"

#include "common/Catalog.h"

namespace {

Launcher::Main_Window_Link &Link()
{
    static Launcher::Main_Window_Link link;
    return link;
}

} // namespace

namespace Launcher {

void Set_Main_Window_Link(Main_Window_Link link)
{
    Link() = std::move(link);
}

Runtime_Window *Main_Window()
{
    return Link().main_window ? Link().main_window() : nullptr;
}

int Quick_Start_Mode()
{
    return Link().quick_start_mode ? Link().quick_start_mode() : 0;
}

bool Take_Quick_Start_Opened_From_Menu()
{
    return Link().take_opened_from_menu ? Link().take_opened_from_menu() : false;
}

std::string Quick_Start_File_Path()
{
    return Link().quick_start_file_path ? Link().quick_start_file_path() : Common::Quick_Start_Catalog_Path();
}

} // namespace Launcher
