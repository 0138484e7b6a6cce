#include "app/Tool_Loaders.h"

#include "app/Tools.h"
#include "calendar/Calendar_Window.h"
#include "launcher/Quick_Start_Window.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Net_Disk_Login_Window.h"
#include "netdisk/Net_Disk_Window.h"
#include "platform/gui/Windows.h"

namespace {

using Shell_Link::Tool;

/** The window W opens for the tool: loaded once, brought to the front when already loaded. */
template <class W>
void Register_Window(Tool tool)
{
    Tools::Set_Loader(
        tool, [](const Tools::Load_Request &request) { Windows::Load<W>(request.parent, request.modal); },
        [] { return Windows::Is_Loaded<W>(); });
}

void Register_Calendar()
{
    Tools::Set_Loader(
        Tool::Calendar, [](const Tools::Load_Request &request) { Calendar_Window::Open(request.calendar_mode); },
        [] { return Windows::Is_Loaded<Calendar_Window>(); });
}

} // namespace

// One registration per tool window; a tool without one here is listed and opens nothing.
void Register_Tool_Loaders()
{
    Tools::Install_Shell_Link();
    Register_Window<Quick_Start_Window>(Tool::Catalog_Editor);
    Register_Calendar();
    Register_Window<Net_Disk_Login_Window>(Tool::Login);
    Register_Window<Mail_Account_Window>(Tool::Mail_Accounts);
    Register_Window<Net_Disk_Window>(Tool::Net_Disk);
}
