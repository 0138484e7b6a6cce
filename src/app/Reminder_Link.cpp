/*
 * Connects the reminder engine to the shell through a host object that opens the calendar,
 * refreshes the tray icon through the main window and raises the mini window. One static host and
 * engine are built on the first call.
 */
#include "app/Reminder_Link.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "calendar/Calendar_Window.h"
#include "calendar/Reminder_Engine.h"
#include "common/Process_State.h"
#include "platform/gui/Windows.h"

#include <memory>

namespace {

class Shell_Reminder_Host final : public Reminder_Host
{
public:
    void Show_Reminder(int mode, const std::string &memo_note) override
    {
        Calendar_Window::Open(mode, memo_note); // sets no opened-from-menu flag
    }

    void Set_Tray_Icon_Again() override
    {
        if (Main_Window *main = Windows::Find<Main_Window>())
            main->Refresh_Tray_Icon();
    }

    void Raise_Mini_Window() override
    {
        Mini_Window *mini = Windows::Find<Mini_Window>();
        // The mini window's right click sets the flag to 0, so raising stops while its menu is up.
        if (mini && State().Mini_Window_Raise_Allowed == 1)
            mini->Re_Raise();
    }
};

} // namespace

void Start_Reminder_Engine()
{
    static Shell_Reminder_Host host;
    static Reminder_Engine engine(host);
    Program_Life::Set_Reminder_Tick([] { engine.On_Timer_Tick(); });
}
