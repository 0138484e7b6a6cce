/*
 * Starts every benchmark: it records the time from process start to main, sets up the application
 * object (offscreen unless QT_QPA_PLATFORM is set) and times its creation, then runs
 * Benchmark::Run with a private program directory alive. The two recorded times are set once and
 * read through Ms_Before_Main and Application_Ms.
 */
#include "Benchmark.h"

#include "Temp_Program.h"

#include <QApplication>
#include <QElapsedTimer>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Written only at the start of main, before Run, so benchmarks read final values.
double before_main_ms = 0;
double application_ms = 0;

/** Milliseconds since the process started, from the kernel's record (10 ms resolution). */
double Ms_Since_Process_Start()
{
    std::ifstream stat("/proc/self/stat"), uptime_file("/proc/uptime");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The command name in parentheses may contain spaces or parentheses, so fields are counted
    // from after the last ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 > text.size())
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Reads fields 3 through 22, leaving field 22, the start time in clock ticks, in field.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    double uptime = 0;
    uptime_file >> uptime;
    // For example, an uptime of 100.50 s and a start of 10000 ticks at 100 ticks per second give
    // 100500 − 100000 = 500 ms.
    return uptime * 1000 - std::stod(field) * 1000 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

namespace Benchmark {

double Ms_Before_Main() { return before_main_ms; }

double Application_Ms() { return application_ms; }

} // namespace Benchmark

int main(int argc, char **argv)
{
    before_main_ms = Ms_Since_Process_Start();
    QElapsedTimer clock;
    clock.start();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    application_ms = double(clock.nsecsElapsed()) / 1e6;
    // Kept alive until Run returns, so the benchmark runs inside its private folders.
    Temp_Program program;
    return Benchmark::Run();
}
