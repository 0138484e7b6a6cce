#include "app/App_Pictures.h"
#include "app/Main_Window.h"
#include "app/Memory_Return.h"
#include "app/Reminder_Link.h"
#include "app/Tool_Loaders.h"
#include "common/Process_State.h"
#include "platform/core/Program.h"
#include "platform/gui/Translations.h"
#include "platform/gui/Windows.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    Memory_Return::Limit_Arenas();
    // The program speaks Chinese whatever the machine's locale: its dates, sizes and the desktop's
    // names of file types follow the default locale; texts of desktop libraries follow LANGUAGE.
    qputenv("LANGUAGE", "zh_CN:zh");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(App_Pictures::Program_Icon());
    Translations::Install_Chinese();
    Program::Remove_Temp_Leftovers(); // of runs that were killed or ended without cleaning up
    Reset_State();
    Register_State_Clean_Up();
    Register_Tool_Loaders();
    Start_Reminder_Engine();
    Windows::Load<Main_Window>();
    Memory_Return::Heap_Soon(); // what starting up used and freed
    app.exec();
    return 0;
}
