#pragma once

#include <QProcess>
#include <QStringList>

#include <optional>
#include <string>

// The tests' and benchmarks' Python helpers (servers, relays, mailbox readers) run with the
// interpreter the build found, never with whatever "python3" comes first on PATH: a version
// manager's stand-in there can take seconds to start on a busy machine.
namespace Python_Helper {

/** The interpreter the build found. */
QString Interpreter();

/** How long a helper may take to say it is ready: generous, for a machine busy with other work. */
constexpr int Ready_Wait_Ms = 60000;

/**
 * Starts a helper that prints one line once it serves (its port, as a rule) and waits for that
 * line. Returns it without its line end; nothing when the helper did not start, ended or stayed
 * silent for Ready_Wait_Ms, error then says which, with what the helper wrote to its error output.
 */
std::optional<std::string> Start(QProcess &process, const QStringList &arguments, std::string *error);

} // namespace Python_Helper
