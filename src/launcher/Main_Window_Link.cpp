/*
 * Keeps one link in a function-local static; Main_Window gives nullptr until a link whose function
 * is set is stored.
 */
#include "launcher/Main_Window_Link.h"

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

} // namespace Launcher
