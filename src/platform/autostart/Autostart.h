#pragma once

#include <string>
#include <string_view>

// The start-with-computer value, kept as the program's XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/zanto.desktop). Writing a path enables the entry for that
// program; writing "" keeps the entry but disables it. Reading gives back exactly the text
// last written, "" when there is no entry.
namespace Autostart {

/** The full path of the autostart entry (GBK). */
std::string Entry_Path();

std::string Read();
/** false when the entry could not be written. */
bool Write(std::string_view value);

} // namespace Autostart
