// Main window: tray icon, main menu, start with the computer, and the opening of every tool.
#include "app/Main_Window.h"

#include "app/About_Window.h"
#include "app/App_Pictures.h"
#include "platform/autostart/Autostart.h"
#include "app/Main_Menu.h"
#include "app/Mini_Window.h"
#include "app/Tool_Table.h"
#include "app/Tools.h"
#include "common/Process_State.h"
#include "platform/gui/Controls.h"
#include "platform/core/Program.h"
#include "platform/gui/Windows.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

void Main_Window::Build_Tray_And_Menu()
{
    m_tray = new QSystemTrayIcon(this);
    // A single click on the tray icon toggles the window, and its context request opens the menu.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            On_Tray_Event(Shell::Tray_Left_Click);
        else if (reason == QSystemTrayIcon::Context)
            On_Tray_Event(Shell::Tray_Right_Click);
    });
    // Chosen entries are routed to On_Menu_Item, and the builder stores its autostart action in
    // m_autostart_item.
    m_menu = Build_Main_Menu(
        this, [this](const Menu_Entry &entry) { On_Menu_Item(entry); }, &m_autostart_item);
    // Closing the menu allows the mini window to be raised again.
    connect(m_menu, &QMenu::aboutToHide, this, &Main_Window::On_Tray_Menu_Closed);
    // The remover holds a guarded pointer, so after the tray icon is deleted it does nothing.
    Shell::Set_Tray_Remover([tray = QPointer<QSystemTrayIcon>(m_tray)] {
        if (tray)
            tray->hide();
    });
}

void Main_Window::Refresh_Tray_Icon()
{
    m_tray->setIcon(App_Pictures::Program_Icon());
    m_tray->setToolTip(QStringLiteral("超级网络工具ZANTO"));
    m_tray->show();
}

void Main_Window::On_Tray_Event(int kind)
{
    // A visible window gets hidden and a hidden one gets shown.
    if (kind == Shell::Tray_Left_Click)
        Set_Minimised(isVisible());
    else if (kind == Shell::Tray_Right_Click)
        m_menu->popup(QCursor::pos());
}

void Main_Window::On_Tray_Menu_Closed() { State().Mini_Window_Raise_Allowed = 1; }

void Main_Window::On_Autostart_Menu()
{
    m_autostart_mark = !m_autostart_mark;
    // Turning autostart off writes an empty entry.
    Autostart::Write(m_autostart_mark ? Program::Directory() + "\\" + Program::File_Name() : std::string());
    m_autostart_item->setChecked(m_autostart_mark);
}

void Main_Window::On_Tool_Button_Click(const Tool_Entry &tool)
{
    if (!Tools::Available(tool.window))
        return; // the tool's window is not built yet: nothing opens, the main window stays
    // The main window is hidden before the tool loads.
    Set_Minimised(true);
    // A negative login target leaves the current one in State unchanged.
    if (tool.login_target >= 0)
        State().Login_Target = tool.login_target;
    Tools::Load_Request request;
    request.calendar_mode = tool.calendar_kind;
    Tools::Load(tool.window, request);
}

void Main_Window::Open_Tool_From_Menu(const Tool_Entry &tool)
{
    if (!Tools::Available(tool.window))
        return;
    // Each flag the entry lists is set in State before the tool opens.
    for (Flag Process_State::*flag : tool.menu_flags)
        State().*flag = 1;
    // Opened through a tool entry, the registry tool gets mode 0, unlike the 32 and 64 of the
    // backup and restore items.
    if (tool.window == Tools::Window_Id::Registry_Backup)
        State().Registry_Backup_Mode = 0;
    On_Tool_Button_Click(tool);
    Set_Minimised(true);
    hide();
}

void Main_Window::Open_Catalog_Editor(int mode)
{
    // Mode 0 edits the quick-start list and 1 edits the common tools; the editor finds the mode in
    // State.
    State().Quick_Start_Mode = mode;
    Tools::Load(Tools::Window_Id::Catalog_Editor);
}

void Main_Window::On_Quick_Start_Settings_Click() { Open_Catalog_Editor(0); }

void Main_Window::On_Common_Tools_Settings_Click() { Open_Catalog_Editor(1); }

void Main_Window::On_Menu_Item(const Menu_Entry &entry)
{
    using A = Menu_Action;
    Process_State &state = State();
    switch (entry.action) {
    case A::Toggle_Main_Window:
        On_Tray_Event(Shell::Tray_Left_Click);
        break;
    case A::Open_Tool:
        // An unknown tool button does nothing.
        if (const Tool_Entry *tool = Find_Tool(entry.tool_button))
            Open_Tool_From_Menu(*tool);
        break;
    case A::Toggle_Mini_Window:
        if (Windows::Is_Loaded<Mini_Window>())
            Windows::Destroy<Mini_Window>();
        else
            Windows::Load<Mini_Window>();
        break;
    case A::Autostart:
        On_Autostart_Menu();
        break;
    case A::Quick_Start_Editor:
    case A::Common_Tools_Editor:
        // If the editor is not available, nothing happens and the main window stays.
        if (!Tools::Available(Tools::Window_Id::Catalog_Editor))
            break;
        state.Quick_Start_Opened_From_Menu = 1;
        Open_Catalog_Editor(entry.action == A::Quick_Start_Editor ? 0 : 1);
        Set_Minimised(true);
        hide();
        break;
    case A::Mail_Accounts:
        Tools::Load(Tools::Window_Id::Mail_Accounts, {nullptr, true});
        break;
    case A::Open_Cd_Tray:
        Tools::Run_Action(Tools::Action::Open_Cd_Tray);
        break;
    case A::Close_Cd_Tray:
        Tools::Run_Action(Tools::Action::Close_Cd_Tray);
        break;
    case A::Browse_Cd:
        Tools::Run_Action(Tools::Action::Browse_Cd);
        break;
    case A::Backup_Registry:
    case A::Restore_Registry:
        if (!Tools::Available(Tools::Window_Id::Registry_Backup))
            break;
        // Backup sets mode 32 and restore sets mode 64.
        state.Registry_Backup_Mode = entry.action == A::Backup_Registry ? 32 : 64;
        state.Registry_Backup_Opened_From_Menu = 1;
        Tools::Load(Tools::Window_Id::Registry_Backup, {this, false});
        break;
    case A::About:
        Windows::Load<About_Window>(this, true);
        break;
    case A::Exit:
        if (Shell::Confirm_Quit())
            Shell::Exit_Program(0);
        break;
    case A::Cancel:
    // These entries carry no action.
    case A::Separator:
    case A::Group:
        break;
    }
}

void Main_Window::On_Reminder_Tick() { Shell::Run_Reminder_Tick(); }

void Main_Window::Set_Reminder_Timer(int ms) { Controls::Set_Timer(时钟_闹铃备忘提醒, ms); }
