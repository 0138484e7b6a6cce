/*
 * Opens files through the desktop's associated application or through a named program; in script
 * mode it records the paths instead of opening anything. One mutex-guarded Script record, created
 * on first use, holds the mode and the recorded paths, and Enable_Script and Take_Opened drive it.
 * Each open first checks that the file exists and is not a folder, and only then consults script
 * mode. A script therefore still sees false for files that would not open.
 */
#include "platform/gui/Desktop.h"

#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <mutex>
#include <utility>

namespace Desktop {
namespace {

// Shared by every function in this file; the mutex guards both the mode and the list.
struct Script
{
    std::mutex mutex;
    bool enabled = false;
    std::vector<std::string> opened;
};

Script &The_Script()
{
    static Script script;
    return script;
}

bool Is_Script()
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    return script.enabled;
}

/** In script mode: records the path and says so. */
bool Recorded(std::string_view path)
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    if (script.enabled)
        script.opened.emplace_back(path);
    return script.enabled;
}

} // namespace

bool Open_File(std::string_view path)
{
    if (!Files::Exists(path) || Files::Is_Folder(path) || !Program::Has_Desktop_Viewer(path))
        return false;
    // Recording comes only after the checks pass, so in script mode a missing file, or one without
    // a viewer, still gives false.
    if (Recorded(path))
        return true;
    return Program::Open_Through_Desktop(path, "");
}

void Open_File_Checked(std::string_view path, std::function<void(bool opened)> done)
{
    // In script mode, or when a check already fails, Open_File gives the answer at once: a
    // recorded true, or false.
    if (Is_Script() || !Files::Exists(path) || Files::Is_Folder(path) || !Program::Has_Desktop_Viewer(path)) {
        done(Open_File(path));
        return;
    }
    const std::optional<Program::Command> opener = Program::Desktop_Opener(path, "");
    if (!opener) {
        done(false);
        return;
    }
    // The opener lives as long as the program, not the window that asked: it may still be starting
    // the viewer when that window closes.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QString::fromStdString(opener->program));
    QStringList arguments;
    for (const std::string &argument : opener->arguments)
        arguments << QString::fromStdString(argument);
    process->setArguments(arguments);
    // The opener's standard output is discarded.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel); // why it failed goes to the log
    // Success means the opener exited normally with code 0. The process is deleted later, once
    // this handler has returned.
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        done(status == QProcess::NormalExit && code == 0);
    });
    // Only FailedToStart is handled here and other errors are left to finished, so done runs once
    // for each start.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash ends in finished
        process->deleteLater();
        done(false);
    });
    process->start();
}

bool Open_With(std::string_view program, std::string_view path)
{
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(std::string(program)));
    // The program is looked up before the file checks and before recording, so script mode records
    // a path only when the program is found.
    if (found.isEmpty() || !Files::Exists(path) || Files::Is_Folder(path))
        return false;
    if (Recorded(path))
        return true;
    // Absolute, so that a name starting with "-" cannot be read as an option.
    std::error_code error;
    const std::filesystem::path native = std::filesystem::absolute(Files::Native_Path(path), error);
    // startDetached returns at once with whether the program started; a failure to make the path
    // absolute also gives false.
    return !error && QProcess::startDetached(found, {QString::fromStdString(native.string())});
}

void Enable_Script(bool on)
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    script.enabled = on;
    // The record is cleared whether the mode is turned on or off.
    script.opened.clear();
}

std::vector<std::string> Take_Opened()
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    // Returns the paths and leaves an empty list behind in one locked step, so no path is lost or
    // returned twice.
    return std::exchange(script.opened, {});
}

} // namespace Desktop
