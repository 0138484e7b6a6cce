// Prints how long the process manager takes to fill its process list with 1,000 extra processes
// running, beside ps reading the same columns, and to fill the module list of a process with
// 300 mapped libraries. Run by hand: bench_process_window (headless: QT_QPA_PLATFORM=offscreen).
#include "sysutils/Process_Window.h"

#include "platform/gui/Windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Declared here so posix_spawn hands each sleeper the benchmark's own environment.
extern char **environ;

namespace {

constexpr int extra_processes = 1000;
constexpr int mapped_libraries = 300;
// An odd count, so the median is one real sample rather than an average of two.
constexpr int rounds = 7;

// Runs the work `rounds` times, timing each run in nanoseconds and converting to milliseconds.
// After sorting it returns index size/2: with 7 rounds that is index 3, the fourth fastest run. A
// single slow run, such as a cold first fill, cannot move the result.
double Median_Ms(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A failed spawn is skipped without a message, so the vector may hold fewer than `count` ids. main
// prints its size rather than `extra_processes`. Sleeping 600 seconds keeps every child alive
// through all the timed rounds.
std::vector<pid_t> Start_Sleepers(int count)
{
    std::vector<pid_t> children;
    char program[] = "/bin/sleep", seconds[] = "600";
    char *arguments[] = {program, seconds, nullptr};
    for (int i = 0; i < count; ++i) {
        pid_t child = 0;
        if (::posix_spawn(&child, program, nullptr, nullptr, arguments, environ) == 0)
            children.push_back(child);
    }
    return children;
}

// All children are killed before any is waited on, so they die together rather than one wait at a
// time. The waitpid loop reaps them so no zombies stay in the process table.
void End_Sleepers(const std::vector<pid_t> &children)
{
    for (pid_t child : children)
        ::kill(child, SIGKILL);
    for (pid_t child : children)
        ::waitpid(child, nullptr, 0);
}

// Maps files of a folder of our own executable, as shared libraries are mapped.
std::vector<std::pair<void *, size_t>> Map_Libraries(const QString &folder, int count)
{
    std::vector<std::pair<void *, size_t>> maps;
    // The same 16 KiB of filler is written to every file and is also the length mapped.
    const std::string page(16384, 'x');
    for (int i = 0; i < count; ++i) {
        std::string path = (folder + QString("/lib%1.so").arg(i)).toStdString();
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, page.data(), page.size()) != ssize_t(page.size())) {
            std::perror(path.c_str());
            std::exit(1);
        }
        // A private, executable mapping of a regular file looks in the process's mappings like the
        // text of a loaded library. The descriptor can be closed right after, because the mapping
        // keeps its own reference to the file.
        void *text = ::mmap(nullptr, page.size(), PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
        if (text == MAP_FAILED) {
            std::perror("mmap (is the folder on a noexec file system?)");
            std::exit(1);
        }
        maps.emplace_back(text, page.size());
        ::close(fd);
    }
    return maps;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Process_Window *window = Windows::Load<Process_Window>();
    // The list is looked up by object name, so `rows` reads what the last timed fill left in the
    // window.
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("超级列表框_进程信息"));

    std::vector<pid_t> sleepers = Start_Sleepers(extra_processes);
    // Each of the seven rounds refills the list while every sleeper is still running.
    double fill = Median_Ms([&] { window->Fill_Process_List(); });
    int rows = list->topLevelItemCount();
    int ps_lines = 0;
    double ps = Median_Ms([&] {
        QProcess process;
        process.start("ps", {"-e", "-o", "pid,ppid,nlwp,pri,comm"});
        process.waitForFinished();
        // One is subtracted for the header line that ps prints above the rows.
        ps_lines = int(process.readAllStandardOutput().count('\n')) - 1;
    });
    End_Sleepers(sleepers);
    std::printf(
        "process list, %d extra processes: %d rows in %.1f ms; ps -e -o pid,ppid,nlwp,pri,comm: %d lines in %.1f ms\n",
        int(sleepers.size()), rows, fill, ps_lines, ps);

    // The folder is created under the current directory, so the executable mappings depend on that
    // file system allowing them.
    QTemporaryDir folder(QDir::currentPath() + "/bench-libraries-XXXXXX");
    auto maps = Map_Libraries(folder.path(), mapped_libraries);
    QTreeWidget modules;
    // Called as a static function on this process's own id, filling a standalone tree that no
    // window owns.
    double module_fill = Median_Ms([&] { Process_Window::Fill_Module_List(std::uint32_t(::getpid()), &modules); });
    std::printf("module list, %d mapped libraries: %d rows in %.1f ms\n", mapped_libraries, modules.topLevelItemCount(),
                module_fill);
    // Unmapped before `folder` goes out of scope and its destructor removes the files.
    for (auto [address, size] : maps)
        ::munmap(address, size);
    window->Destroy();
    return 0;
}
