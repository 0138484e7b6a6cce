#include "app/Tool_Loaders.h"

#include "app/Main_Window.h"
#include "app/Shell.h"
#include "app/Tools.h"
#include "calendar/Calendar_Window.h"
#include "launcher/Main_Window_Link.h"
#include "launcher/Quick_Start_Window.h"
#include "mail/Mail_Account_Window.h"
#include "mail/Mail_State.h"
#include "mail/Net_Disk_Login_Window.h"
#include "platform/Windows.h"

namespace {

void Register_Catalog_Editor()
{
    Launcher::Set_Main_Window_Link({[] { return static_cast<Runtime_Window *>(Windows::Find<Main_Window>()); }});
    Tools::Set_Loader(Tools::Window_Id::Catalog_Editor, [](const Tools::Load_Request &request) {
        Windows::Load<Quick_Start_Window>(request.parent, request.modal);
    });
}

void Register_Calendar()
{
    Calendar_Window::Set_Main_Window_Restorer([] { Shell::Restore_Main_Window(); });
    Tools::Set_Loader(Tools::Window_Id::Calendar,
                      [](const Tools::Load_Request &request) { Calendar_Window::Open(request.calendar_kind); });
}

void Register_Mail_Windows()
{
    using Tools::Window_Id;
    Mail_State::Set_Links({
        [](int target) { Tools::Load(target == 0 ? Window_Id::Net_Disk : Window_Id::Mail_Sender); },
        [] { return false; }, // the network disk and the mail sender are not built yet
        [] { return Shell::Main_Window_Loaded(); },
        [] { Shell::Restore_Main_Window(); },
    });
    Tools::Set_Loader(Window_Id::Login, [](const Tools::Load_Request &request) {
        Windows::Load<Net_Disk_Login_Window>(request.parent, request.modal);
    });
    Tools::Set_Loader(Window_Id::Mail_Accounts, [](const Tools::Load_Request &request) {
        Windows::Load<Mail_Account_Window>(request.parent, request.modal);
    });
}

} // namespace

// One function per tool window, added by the subsystem that builds it, for example:
//   Tools::Set_Loader(Tools::Window_Id::Diary, [](const Tools::Load_Request &r) {
//       Windows::Load<Diary_Window>(r.parent, r.modal); });
// with its destroy handler calling Tools::Close_Standard(State().Diary_Opened_From_Menu).
// A tool without a loader here is listed and opens nothing.
void Register_Tool_Loaders()
{
    Register_Catalog_Editor();
    Register_Calendar();
    Register_Mail_Windows();
}
