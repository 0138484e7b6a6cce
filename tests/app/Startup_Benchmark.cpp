// Start-up time and idle cost of the shell. Prints figures; run it by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/app/bench_app_startup
// (or under xvfb-run with QT_QPA_PLATFORM=xcb for a real X server).
#include "Benchmark.h"
#include "Process_Memory.h"
#include "Tree_Fill.h"
#include "app/Main_Window.h"
#include "app/Program_Life.h"
#include "app/Reminder_Link.h"
#include "app/Tool_Loaders.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Adds user and system CPU time, seconds times 1000 and microseconds divided by 1000. The
// difference of two calls gives the CPU used between them.
double Cpu_Ms()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

/** A catalog of categories x items, each item with its own icon file of side pixels. */
void Write_Catalog(const std::string &file, int categories, int items, int side, const char *prefix)
{
    // Each item gets its own .ico file under ICON/, named after the item and referenced from the
    // XML by that relative path.
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<" + G("所有分类") + ">\n";
    QImage icon(side, side, QImage::Format_ARGB32);
    for (int c = 0; c < categories; ++c) {
        std::string category = G("分类") + std::to_string(c + 1);
        xml += "<" + category + ">\n";
        for (int i = 0; i < items; ++i) {
            std::string name = std::string(prefix) + std::to_string(c) + "_" + std::to_string(i);
            // The hue changes with category and item, so the icons differ. Example: c = 1, i = 2
            // gives (37 + 22) % 360 = 59.
            icon.fill(QColor::fromHsv((c * 37 + i * 11) % 360, 200, 220));
            icon.save(QString::fromStdString(Program::Directory() + "/ICON/" + name + ".ico"), "ICO");
            xml += "<" + name + "><" + G("路径") + ">/bin/true</" + G("路径") + "><" + G("图标") + ">ICON/" + name +
                   ".ico</" + G("图标") + "></" + name + ">\n";
        }
        xml += "</" + category + ">\n";
    }
    xml += "</" + G("所有分类") + ">\n";
    Files::Write_File(file, xml);
}

void Run_Loop_For(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int Benchmark::Run()
{
    const double before_main = Benchmark::Ms_Before_Main();
    const double application_ms = Benchmark::Application_Ms();
    QElapsedTimer clock;
    Files::Create_Folder(Program::Directory() + "/ICON");
    Files::Create_Folder(Program::Directory() + "/DATA");
    // 10 categories of 10 items and 1 category of 100 items give the 100 + 100 catalog items
    // printed below.
    Write_Catalog(Program::Directory() + "/MainUsedFiles.xml", 10, 10, 16, "q");
    Write_Catalog(Program::Directory() + "/DATA/Start_Up_Main.XML", 1, 100, 32, "c");
    // Installs an ender that does nothing with its exit code.
    Program_Life::Set_Process_Ender([](int) {});

    // The window time covers state reset, loader and reminder set-up, loading the window, exposure
    // and both trees being filled.
    clock.restart();
    Reset_State();
    Register_Tool_Loaders();
    Start_Reminder_Engine();
    Main_Window *window = Windows::Load<Main_Window>();
    bool exposed = QTest::qWaitForWindowExposed(window, 5000);
    for (const char *name : {"树型框_快速启动", "树型框_常规启动"})
        Wait_Until_Filled(window->findChild<QTreeWidget *>(QString::fromUtf8(name)));
    double window_ms = clock.nsecsElapsed() / 1e6;

    // Three seconds pass before memory is read, so the figure is taken once start-up has settled.
    QTest::qWait(3000);
    long idle_kb = Process_Memory::Resident_Kb();
    const int idle_seconds = 10;
    double cpu_before = Cpu_Ms();
    Run_Loop_For(idle_seconds * 1000); // the plain event loop: QTest::qWait polls
    double idle_cpu_ms = Cpu_Ms() - cpu_before;

    QElapsedTimer tick_clock;
    tick_clock.start();
    const int ticks = 2000;
    // 2000 ticks are run back to back, and their average in microseconds is printed.
    for (int i = 0; i < ticks; ++i)
        Program_Life::Run_Reminder_Tick();
    double tick_us = tick_clock.nsecsElapsed() / 1000.0 / double(ticks);

    std::printf("platform: %s%s\n", qPrintable(QGuiApplication::platformName()),
                exposed ? "" : " (window not exposed)");
    std::printf("process start to main():              %8.1f ms (kernel clock, 10 ms steps)\n", before_main);
    std::printf("QApplication created:                 %8.1f ms\n", application_ms);
    std::printf("main window shown, trees filled:      %8.1f ms (100 + 100 catalog items)\n", window_ms);
    // The total start-up time is the sum of the three phases measured above.
    std::printf("process start to main window shown:   %8.1f ms\n", before_main + application_ms + window_ms);
    int items = 0;
    // Counts the children of each top-level item in both trees, which is the number of catalog
    // items that were loaded.
    for (const char *name : {"树型框_快速启动", "树型框_常规启动"})
        if (auto *tree = window->findChild<QTreeWidget *>(QString::fromUtf8(name)))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                items += tree->topLevelItem(i)->childCount();
    std::printf("catalog items in the trees:           %8d\n", items);
    std::printf("resident memory at idle:              %8.1f MB\n", idle_kb / 1024.0);
    std::printf("idle CPU over %d s (reminder ticks):  %8.1f ms\n", idle_seconds, idle_cpu_ms);
    std::printf("one reminder tick (engine, no lists): %8.1f us\n", tick_us);
    // The window is deleted before Run returns.
    delete window;
    return 0;
}
