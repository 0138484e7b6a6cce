/*
 * Starts a Python helper with the interpreter the build recorded, then waits for its first full
 * output line. It stops waiting early when the process is no longer running or the 60 s deadline
 * passes, and in that case reports why through error.
 */
#include "Python_Helper.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace Python_Helper {

QString Interpreter() { return QStringLiteral(ZANTO_PYTHON); }

std::optional<std::string> Start(QProcess &process, const QStringList &arguments, std::string *error)
{
    process.start(Interpreter(), arguments);
    const QDeadlineTimer deadline(Ready_Wait_Ms);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            std::string why =
                process.state() == QProcess::NotRunning ? "it ended or did not start (" : "no ready line within 60 s (";
            why += process.errorString().toStdString() + ")";
            if (error)
                *error = "the helper " + Interpreter().toStdString() + " " + arguments.join(' ').toStdString() +
                         " is not ready: " + why + "; it wrote: " + process.readAllStandardError().toStdString();
            return std::nullopt;
        }
        // Each wait lasts at most what is left of the deadline, and at least 1 ms. After each
        // arrival or timeout, the loop rechecks the line, the process state and the deadline.
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    // readLine keeps the line end; trimmed drops it with any surrounding blanks.
    return process.readLine().trimmed().toStdString();
}

} // namespace Python_Helper
