#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Opening a file through the desktop: the application the desktop associates with its type
// shows it, or a named viewer does. The file itself is never run as a program. In script mode (tests) nothing opens: the paths are
// recorded.
namespace Desktop {

/**
 * Opens an existing regular file (GBK path); false when there is none, when no installed
 * application of the desktop takes its type (also in script mode), or when the desktop refused.
 */
bool Open_File(std::string_view path);

/**
 * Opens the file as Open_File does, without waiting: done(true) on the UI thread once the desktop's
 * opener has shown it, done(false) when it could not (also when no application takes the type, the
 * file is missing or the opener failed). In script mode done runs at once with Open_File's result.
 */
void Open_File_Checked(std::string_view path, std::function<void(bool opened)> done);

/**
 * Starts the named program (looked up on PATH) with the file (GBK path, made absolute) as its one
 * argument, without waiting; false when there is no such program or it could not start. In script
 * mode nothing starts: the path is recorded when the program is there.
 */
bool Open_With(std::string_view program, std::string_view path);

/** Script mode on (forgetting what was recorded) or off. */
void Enable_Script(bool on = true);
/** The paths opened in script mode, oldest first, and forgets them. */
std::vector<std::string> Take_Opened();

} // namespace Desktop
