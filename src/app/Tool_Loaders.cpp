#include "app/Tool_Loaders.h"

#include "app/Tools.h"

// One line per tool window, added by the subsystem that builds it, for example:
//   Tools::Set_Loader(Tools::Window_Id::Diary, [](const Tools::Load_Request &r) {
//       Windows::Load<Diary_Window>(r.parent, r.modal); });
// The calendar's loader loads Calendar_Window only when it is not loaded, then calls
// Show_Mode(r.calendar_kind). A tool without a line here is listed and opens nothing.
void Register_Tool_Loaders()
{
}
