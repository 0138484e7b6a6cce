// The search process: the search window alone, started by the program (see Search_Process), so
// that everything the browser engine takes is given back when it ends.
//   zanto-search PROGRAM_DIRECTORY
#include "common/Process_State.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Translations.h"
#include "platform/gui/Windows.h"
#include "webtools/Search_Process_Protocol.h"
#include "webtools/Search_Window.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

/** Reads the program's lines from the input: bring the window to the front; at the end, close it. */
void On_Input()
{
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        Windows::Destroy<Search_Window>();
        return;
    }
    if (std::string(buffer, size_t(got)).find(Search_Protocol::Bring_To_Front) != std::string::npos)
        if (auto *window = Windows::Find<Search_Window>())
            window->Bring_To_Front();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Translations::Install_Chinese();
    Reset_State();
    if (argc > 1)
        Program::Set_Directory(Files::From_Native(argv[1]));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &On_Input);
    Search_Window *window = Windows::Load<Search_Window>();
    if (!window)
        return 1;
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    std::fputs(Search_Protocol::Shown, stdout);
    std::fflush(stdout);
    return app.exec();
}
