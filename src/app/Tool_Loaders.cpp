#include "app/Tool_Loaders.h"

#include "app/Memory_Return.h"
#include "app/Tools.h"
#include "calendar/Calendar_Window.h"
#include "diary/Diary_Window.h"
#include "launcher/Quick_Start_Window.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Mail_Sender_Window.h"
#include "mail/Net_Disk_Login_Window.h"
#include "netdisk/Net_Disk_Window.h"
#include "platform/gui/Windows.h"
#include "sysutils/Cd_Drive_Window.h"
#include "sysutils/Database_Browser_Window.h"
#include "sysutils/Process_Window.h"
#include "sysutils/Registry_Backup_Window.h"
#include "webtools/Search_Process.h"
#include "webtools/Weather_Window.h"

#include <typeindex>

namespace {

using Shell_Link::Tool;

/**
 * Loads W as Windows::Load does; the window keeps how it was opened before its created handler
 * runs, since that handler may close it at once.
 */
template <class W>
W *Load_Keeping_Opening(const Shell_Link::Open_Request &request)
{
    if (W *loaded = Windows::Find<W>()) {
        loaded->Keep_Opening(request);
        loaded->Bring_To_Front();
        return loaded;
    }
    W *window = new W(request.parent);
    window->Keep_Opening(request);
    Windows::Remember(std::type_index(typeid(W)), window);
    Windows::Show(window, request.modal);
    return Windows::Find<W>();
}

/**
 * The window W opens for the tool: loaded once, brought to the front when already loaded. What it
 * freed goes back to the system once it is destroyed.
 */
template <class W>
void Register_Window(Tool tool)
{
    Tools::Set_Loader(
        tool,
        [](const Shell_Link::Open_Request &request) {
            const File_Pages::Resident before = File_Pages::Resident::Now();
            if constexpr (requires(W * window) { window->Keep_Opening(request); })
                Memory_Return::After_Window(Load_Keeping_Opening<W>(request), before);
            else
                Memory_Return::After_Window(Windows::Load<W>(request.parent, request.modal), before);
        },
        [] { return Windows::Is_Loaded<W>(); });
}

void Register_Calendar()
{
    Tools::Set_Loader(
        Tool::Calendar,
        [](const Shell_Link::Open_Request &request) {
            const File_Pages::Resident before = File_Pages::Resident::Now();
            if (Calendar_Window *loaded = Windows::Find<Calendar_Window>())
                loaded->Keep_Opening(request);
            else
                Load_Keeping_Opening<Calendar_Window>(request);
            Calendar_Window::Open(request.calendar_mode);
            Memory_Return::After_Window(Windows::Find<Calendar_Window>(), before);
        },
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
    Register_Window<Process_Window>(Tool::Process_Manager);
    Register_Window<Cd_Drive_Window>(Tool::Cd_Drive);
    Register_Window<Registry_Backup_Window>(Tool::Registry_Backup);
    Tools::Set_Action(Tools::Action::Open_Cd_Tray, &Cd_Drive_Window::On_Open_Tray_Click);
    Tools::Set_Action(Tools::Action::Close_Cd_Tray, &Cd_Drive_Window::On_Close_Tray_Click);
    Tools::Set_Action(Tools::Action::Browse_Cd, &Cd_Drive_Window::On_Browse_Disc_Click);
    Register_Window<Database_Browser_Window>(Tool::Database_Browser);
    Register_Window<Diary_Window>(Tool::Diary);
    Tools::Set_Loader( // in a process of its own: the browser's memory goes with it
        Tool::Search, [](const Shell_Link::Open_Request &request) { Search_Process::Instance().Open(request); },
        [] { return Search_Process::Instance().Is_Open(); });
    Register_Window<Weather_Window>(Tool::Weather);
    Register_Window<Mail_Sender_Window>(Tool::Mail_Sender);
    Register_Window<Net_Disk_Window>(Tool::Net_Disk);
}
