/*
 * Implements the fixtures shared by the main-window tests. Each test gets a fresh temporary
 * program directory and process state, scripted dialogs, and a process ender that only records
 * exit codes in m_exits. Wiring_Fixture also registers the tool loaders and loads the main window.
 * TearDown undoes this in reverse order: other runtime windows are deleted first, then the main
 * window, then the loaders and hooks are cleared, and the directory goes last.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Mini_Window.h"
#include "app/Program_Life.h"
#include "app/Tool_Loaders.h"
#include "app/Tools.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

void Main_Window_Fixture::SetUp()
{
    m_program = std::make_unique<Temp_Program>();
    Reset_State();
    Dialog_Script::Enable();
    // Records the exit code instead of ending the process, so a test can check that a way out asks
    // for 0 and carry on.
    Program_Life::Set_Process_Ender([this](int code) { m_exits.push_back(code); });
    Tools::Install_Shell_Link();
}

void Main_Window_Fixture::TearDown()
{
    // Other runtime windows are deleted before the main window.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *runtime = qobject_cast<Runtime_Window *>(window); runtime && runtime != m_window)
            delete runtime; // without destroy handlers, as the process ending does
    delete m_window;
    m_window = nullptr;
    // Resets the loader of each of these thirteen tools, so loaders registered in one test do not
    // carry into the next.
    for (auto id : {Shell_Link::Tool::Login, Shell_Link::Tool::Search, Shell_Link::Tool::Weather,
                    Shell_Link::Tool::Process_Manager, Shell_Link::Tool::Cd_Drive, Shell_Link::Tool::Diary,
                    Shell_Link::Tool::Calendar, Shell_Link::Tool::Database_Browser, Shell_Link::Tool::Registry_Backup,
                    Shell_Link::Tool::Catalog_Editor, Shell_Link::Tool::Mail_Accounts, Shell_Link::Tool::Net_Disk,
                    Shell_Link::Tool::Mail_Sender})
        Tools::Set_Loader(id, {});
    Program_Life::Set_Process_Ender({});
    Program_Life::Set_Tray_Remover({});
    Dialog_Script::Enable(false);
    // The temporary program directory goes last, after every window and hook that was set up for
    // it.
    m_program.reset();
}

void Wiring_Fixture::SetUp()
{
    Main_Window_Fixture::SetUp();
    Register_Tool_Loaders();
    Start();
}

Main_Window *Main_Window_Fixture::Start()
{
    m_window = Windows::Load<Main_Window>();
    return m_window;
}

void Main_Window_Fixture::Write_Config(const char *key, const char *value)
{
    Common::Write_Config_Item(1, G(key), G(value));
}

std::string Main_Window_Fixture::Read_Config(const char *key, const char *default_value)
{
    return Codec::To_Utf8(Common::Read_Config_Item(1, G(key), G(default_value)));
}

QAction *Main_Window_Fixture::Menu_Item(const char *caption)
{
    // Breadth-first search over the menu tree: the vector is a queue that grows as submenus are
    // found, and the index loop stays valid through push_back where a range loop over menus would
    // not. Only leaf actions are compared with the caption, and the first match wins.
    std::vector<QMenu *> menus {m_window->Main_Menu()};
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction *action : menus[i]->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            else if (action->text() == QString::fromUtf8(caption))
                return action;
        }
    // Records a failure but lets the test go on; the caller then gets nullptr.
    ADD_FAILURE() << "no menu item " << caption;
    return nullptr;
}
