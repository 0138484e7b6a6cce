#pragma once

#include <string>
#include <string_view>
#include <vector>

// Opening a file through the desktop: the application the desktop associates with its type
// shows it. Nothing is run as a program. In script mode (tests) nothing opens: the paths are
// recorded.
namespace Desktop {

/**
 * Opens an existing regular file (GBK path); false when there is none, when no installed
 * application of the desktop takes its type (also in script mode), or when the desktop refused.
 */
bool Open_File(std::string_view path);

/** Script mode on (forgetting what was recorded) or off. */
void Enable_Script(bool on = true);
/** The paths opened in script mode, oldest first, and forgets them. */
std::vector<std::string> Take_Opened();

} // namespace Desktop
