#include "platform/http/Http.h"

#include "platform/core/Program.h"

#include <QProcess>

#include <filesystem>
#include <utility>

#include <signal.h>
#include <sys/prctl.h>

namespace {

const char *Helper_Name = "zanto-http-get";
/** How long the helper may take to start, and how often the cancel is asked while it runs. */
const int Start_Ms = 30000;
const int Poll_Ms = 200;
const qint64 Max_Error_Bytes = 1000;

std::optional<std::string> Fail(std::string *error, std::string why)
{
    if (error)
        *error = std::move(why);
    return std::nullopt;
}

/** The helper's own words on why it failed, at most a line's worth. */
std::string Helper_Error(QProcess &process)
{
    const QByteArray text = process.readAllStandardError().left(Max_Error_Bytes).trimmed();
    if (!text.isEmpty())
        return text.toStdString();
    return process.exitStatus() == QProcess::CrashExit ? "the HTTP request ended abnormally" : "the request failed";
}

/** Ends the helper and waits for it (it holds nothing to save). */
void Stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(-1);
}

} // namespace

std::optional<std::string> Http::Get(std::string_view url, const Get_Limits &limits, std::string *error)
{
    const std::string helper = Program::Beside_Executable(Helper_Name);
    if (helper.empty())
        return Fail(error, std::string("the HTTP program ") + Helper_Name + " is not beside the program");
    QProcess process;
    process.setProgram(QString::fromStdString(helper));
    process.setArguments({QString::number(limits.max_bytes)});
    // The helper ends with the thread that waits for it, even when this process is killed.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
    if (!process.waitForStarted(Start_Ms))
        return Fail(error, "the HTTP program cannot start: " + process.errorString().toStdString());
    process.write(url.data(), qint64(url.size())); // the address goes as bytes, never through argv
    process.closeWriteChannel();
    std::string body;
    for (;;) {
        if (limits.cancelled && limits.cancelled()) {
            Stop(process);
            return Fail(error, "cancelled");
        }
        const bool running = process.state() != QProcess::NotRunning;
        if (running)
            process.waitForReadyRead(Poll_Ms);
        const QByteArray chunk = process.readAllStandardOutput();
        if (size_t(chunk.size()) > limits.max_bytes - body.size()) {
            Stop(process);
            return Fail(error, "the answer is larger than allowed");
        }
        body.append(chunk.constData(), size_t(chunk.size()));
        if (!running)
            break;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Fail(error, Helper_Error(process));
    return body;
}
