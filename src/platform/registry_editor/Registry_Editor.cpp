#include "platform/registry_editor/Registry_Editor.h"

#include "platform/core/Files.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cctype>
#include <optional>
#include <string>

namespace {

constexpr int time_limit_ms = 120000;

// dconf writes through its service on the session bus; without one a load fails after the
// program has run, so the bus is looked for first.
bool Has_Session_Bus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

// The dconf program, or nullopt when it cannot be run here.
std::optional<QString> Dconf()
{
    QString program = QStandardPaths::findExecutable("dconf");
    if (program.isEmpty() || !Has_Session_Bus())
        return std::nullopt;
    return program;
}

bool Start(QProcess &process, const QString &program, const char *verb)
{
    process.start(program, {verb, "/"});
    return process.waitForStarted(time_limit_ms);
}

// Waits for the program, ending it when the caller cancels or it overruns: a load sends all its
// keys in one change at its end, so a load ended before then writes nothing.
bool Finish(QProcess &process, const Registry_Editor::Cancelled &cancelled)
{
    const QDeadlineTimer deadline(time_limit_ms);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if ((cancelled && cancelled()) || deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool Starts_With_Word(std::string_view line, std::string_view word)
{
    if (line.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != word[i])
            return false;
    return true;
}

// The path after the switch, without surrounding blanks and quotes.
std::string Path_Argument(std::string_view rest)
{
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

} // namespace

namespace Registry_Editor {

Outcome Export(std::string_view path, const Cancelled &cancelled)
{
    std::optional<QString> program = Dconf();
    QProcess process;
    if (!program || !Start(process, *program, "dump"))
        return Outcome::Not_Started;
    process.closeWriteChannel();
    if (!Finish(process, cancelled))
        return Outcome::Failed;
    QByteArray keys = process.readAllStandardOutput();
    return Files::Write_File(path, std::string_view(keys.constData(), size_t(keys.size()))) ? Outcome::Done
                                                                                            : Outcome::Failed;
}

Outcome Import(std::string_view path, const Cancelled &cancelled)
{
    std::optional<QString> program = Dconf();
    if (!program)
        return Outcome::Not_Started;
    if (!Files::Exists(path) || Files::Is_Folder(path))
        return Outcome::Failed;
    std::string keys = Files::Read_File(path);
    QProcess process;
    if (!Start(process, *program, "load"))
        return Outcome::Not_Started;
    process.write(keys.data(), qint64(keys.size()));
    process.closeWriteChannel();
    return Finish(process, cancelled) ? Outcome::Done : Outcome::Failed;
}

bool Run(std::string_view command_line, const Cancelled &cancelled)
{
    if (!Starts_With_Word(command_line, "regedit /e ") && !Starts_With_Word(command_line, "regedit /s "))
        return false;
    std::string path = Path_Argument(command_line.substr(11));
    if (path.empty())
        return false;
    if (std::tolower(static_cast<unsigned char>(command_line[9])) == 'e')
        return Export(path, cancelled) != Outcome::Not_Started;
    return Import(path, cancelled) == Outcome::Done;
}

} // namespace Registry_Editor
