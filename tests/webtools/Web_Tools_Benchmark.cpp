// Figures of the web tools; prints them, run it by hand:
//   QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen build/tests/webtools/bench_webtools
// (or under xvfb-run with QT_QPA_PLATFORM=xcb for a real X server).
#include "Local_Web_Server.h"
#include "Process_Memory.h"
#include "Process_Tree.h"
#include "Weather_Fixture.h"
#include "Window_Test.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/html_view/Html_View.h"
#include "webtools/Engine_Catalogue.h"
#include "webtools/Search_Process.h"
#include "webtools/Search_Window.h"
#include "webtools/Weather_Page.h"
#include "webtools/Weather_Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

void Print_Memory(const char *when)
{
    // Adds up the resident memory of every descendant process and prints it next to the program's
    // own.
    long others = 0;
    const std::vector<long> children = Process_Tree::Descendants();
    for (const long pid : children)
        others += Process_Tree::Resident_Kb(pid);
    std::printf("  %-34s program %6ld kB, %zu processes of its own %6ld kB\n", when, Process_Memory::Resident_Kb(),
                children.size(), others);
}

/** Opens the search window and searches a local page: milliseconds to open, to the page shown. */
std::pair<double, double> Open_And_Show_Page(const std::string &address)
{
    // Timing starts before Load, so the first figure includes building the window and waiting up
    // to 5 s for it to be exposed.
    QElapsedTimer clock;
    clock.start();
    auto *window = Windows::Load<Search_Window>();
    if (!QTest::qWaitForWindowExposed(window, 5000))
        std::printf("the search window was not shown\n");
    const double opened = clock.nsecsElapsed() / 1e6;
    // The second engine's address template is replaced with the local page, and that engine is
    // selected before the search.
    Engine_Table()[1].url_template = address;
    Find_Control<QListWidget>(window, "列表框_搜索引擎列表")->setCurrentRow(1);
    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("zanto"));
    // The spy is attached before the click, so a load that finishes at once is still caught.
    QSignalSpy loaded(Find_Control<Html_View>(window, "超文本浏览框1"), &Html_View::Load_Finished);
    Find_Control<QPushButton>(window, "按钮_开始搜索")->click();
    // If the page has not finished within 30 s, the second figure is just the time spent waiting.
    loaded.wait(30000);
    return {opened, clock.nsecsElapsed() / 1e6};
}

void Search_Window_Figures(const Local_Web_Server &server)
{
    const long before = Process_Memory::Resident_Kb();
    // Two rounds each close the window. This lets the first and the repeated opening be compared,
    // and lets the memory after both closings be set against the figure from before.
    for (int time = 1; time <= 2; ++time) {
        const auto [opened, shown] = Open_And_Show_Page(server.Base() + "/page.html?q=$");
        std::printf(
            "search window, opening %d: window shown %.1f ms, first local page shown %.1f ms, resident %ld kB\n", time,
            opened, shown, Process_Memory::Resident_Kb());
        Close_Window<Search_Window>();
    }
    std::printf("resident before the first opening: %ld kB, after closing it twice: %ld kB\n", before,
                Process_Memory::Resident_Kb());
    Print_Memory("in this process, after closing:");
}

/** The search window as the shell opens it, in its own process: memory before, while open, after. */
void Search_Process_Figures()
{
    std::printf("search window in its own process (the shell's way):\n");
    Print_Memory("idle, before opening:");
    // The spies are set up before Open and Close, so their signals cannot be missed.
    QSignalSpy shown(&Search_Process::Instance(), &Search_Process::Window_Shown);
    QElapsedTimer clock;
    clock.start();
    Search_Process::Instance().Open();
    if (!shown.wait(30000))
        std::printf("  the search window was not shown\n");
    std::printf("  window shown after %.1f ms\n", clock.nsecsElapsed() / 1e6);
    QTest::qWait(3000); // the engine's helper processes settle
    Print_Memory("window open:");
    QSignalSpy closed(&Search_Process::Instance(), &Search_Process::Closed);
    Search_Process::Instance().Close();
    if (!closed.wait(30000))
        std::printf("  the search process did not end\n");
    // One second passes after the process ends before the last reading.
    QTest::qWait(1000);
    Print_Memory("1 s after the window closed:");
}

void Weather_Parse_Figures()
{
    std::vector<Weather_Fixture::City> cities;
    // Builds 400 cities whose picture digits cycle through 1 to 4, with the second day one step
    // ahead of the first.
    for (int i = 0; i < 400; ++i)
        cities.push_back({i + 1, G("城市") + std::to_string(i), 1 + i % 4, 1 + (i + 1) % 4});
    const std::string page = Weather_Fixture::Page(cities);
    const int rounds = 200;
    QElapsedTimer clock;
    clock.start();
    size_t parsed = 0;
    for (int round = 0; round < rounds; ++round)
        parsed += Weather_Page::Parse(page).size();
    // The average per round. The per-record figure divides by the 400 cities built: for example,
    // 0.5 ms per page gives 1.25 us per record.
    const double ms = clock.nsecsElapsed() / 1e6 / rounds;
    std::printf("weather parse, %zu records in %zu bytes: %.3f ms per page, %.2f us per record\n", parsed / rounds,
                page.size(), ms, ms * 1000 / 400);
}

/** The weather window on a hostile page of 1 MB: cities, the UI thread's longest pause, memory. */
void Weather_Hostile_Page_Figures(const Local_Web_Server &server)
{
    std::string page;
    // Adds whole 11-byte marks up to Max_Page_Bytes without passing it, so the page is accepted
    // and only the city cap limits it.
    while (page.size() + 11 <= Weather_Page::Max_Page_Bytes)
        page += "new Array(\"";
    server.Put("hostile.html", page);
    Weather_Page::Set_Address(server.Base() + "/hostile.html");
    Dialog_Script::Enable(true);
    const long before = Process_Memory::Resident_Kb();
    // The peak is reset here so the printed peak covers this load alone.
    Process_Memory::Reset_Peak();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer beat;
    beat.setInterval(2);
    // A 2 ms timer can fire only while the UI thread runs its event loop. The longest gap between
    // its ticks is therefore the longest time the thread was held during Load.
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    beat.start();
    auto *window = Windows::Load<Weather_Window>();
    const qint64 total = clock.elapsed();
    beat.stop();
    // A window that failed to load is reported as -1 cities.
    const int cities = window ? Find_Control<QTreeWidget>(window, "树型框_表显示")->topLevelItemCount() : -1;
    std::printf("weather window on a hostile page of %zu bytes: %d cities shown after %lld ms; the UI thread's "
                "longest pause %lld ms; resident %+ld kB, peak %ld kB\n",
                page.size(), cities, qint64(total), qint64(longest), Process_Memory::Resident_Kb() - before,
                Process_Memory::Peak_Kb());
    Close_Window<Weather_Window>();
    Dialog_Script::Enable(false);
}

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first, because the widgets and timers below need it.
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The program's files go to a temporary folder that is removed when main returns.
    Program::Set_Directory(Codec::From_Unicode(folder.path()));
    Reset_State();
    Local_Web_Server server;
    // Without the server no figure can be taken, so the run stops with status 1.
    if (!server.Start_Error().empty()) {
        std::printf("%s\n", server.Start_Error().c_str());
        return 1;
    }
    server.Put("page.html", "<html><body><h1>Search results</h1><p>one local page</p></body></html>");
    Weather_Parse_Figures();
    Weather_Hostile_Page_Figures(server);
    Search_Process_Figures();
    std::printf("search window in the program's own process (for comparison):\n");
    Search_Window_Figures(server);
    return 0;
}
