#pragma once

// How the mail sessions reach the engine module; not part of the platform interface.
#include "platform/mail/Mail_Engine.h"

#include <string>

namespace Mail_Engine_Loader {

/**
 * The engine, its library loaded on the first call (from the program folder, else from where the
 * build put it) and given the certificates trusted so far; nothing when it cannot be loaded.
 */
Mail_Engine *Engine();

/** Why Engine() gives nothing, for the user (GBK). */
std::string Not_Loaded_Text();

/** True for the ports that speak TLS from the first byte (995 and 465, and those added). */
bool Is_Implicit_Tls_Port(int port, bool smtp);

} // namespace Mail_Engine_Loader
