#pragma once

#include "common/Shell_Link.h"

#include <functional>

class QWidget;

// The windows the shell opens. A tool's subsystem plugs its window in with one line in
// Tool_Loaders.cpp; until then the tool is listed on the main window and in the main menu and
// opens nothing.
namespace Tools {

using Loader = std::function<void(const Shell_Link::Open_Request &)>;

/**
 * Plugs a window in: how it is loaded and how to tell that it is loaded. An empty loader takes it
 * out again.
 */
void Set_Loader(Shell_Link::Tool window, Loader loader, std::function<bool()> loaded = {});
bool Available(Shell_Link::Tool window);
bool Loaded(Shell_Link::Tool window);
/** Loads the window; false (and nothing happens) while it is not available. */
bool Load(Shell_Link::Tool window, const Shell_Link::Open_Request &request = {});

/** Operations of the CD-tray tool that the main menu runs without its window. */
enum class Action { Open_Cd_Tray, Close_Cd_Tray, Browse_Cd };
void Set_Action(Action action, std::function<void()> run);
bool Run_Action(Action action);

/** Installs the shell's answers to the tool windows (Shell_Link) for the life of the process. */
void Install_Shell_Link();

} // namespace Tools
