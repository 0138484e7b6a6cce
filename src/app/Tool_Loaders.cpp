#include "app/Tool_Loaders.h"

#include "app/Process_State.h"
#include "app/Shell.h"
#include "app/Tools.h"
#include "calendar/Calendar_Window.h"

// One line per tool window, added by the subsystem that builds it, for example:
//   Tools::Set_Loader(Tools::Window_Id::Diary, [](const Tools::Load_Request &r) {
//       Windows::Load<Diary_Window>(r.parent, r.modal); });
// A tool without a line here is listed and opens nothing.
void Register_Tool_Loaders()
{
    Calendar_Window::Set_Main_Window_Restorer([] { Shell::Restore_Main_Window(); });
    Tools::Set_Loader(Tools::Window_Id::Calendar, [](const Tools::Load_Request &request) {
        // The calendar keeps its opened-from-menu flag itself: the menu's flag moves over to it.
        if (State().Calendar_Opened_From_Menu.exchange(0) != 0)
            Calendar_Window::Set_Opened_From_Menu(true);
        Calendar_Window::Open(request.calendar_kind);
    });
}
