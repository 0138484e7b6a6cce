#pragma once

#include <functional>
#include <string_view>

// The registry editor's export and import, on the desktop settings database (dconf).
namespace Registry_Editor {

/** Asked while the settings program runs: true ends it at once (a load it ends writes nothing). */
using Cancelled = std::function<bool()>;

enum class Outcome {
    Not_Started, // no dconf program, no session bus, or the program did not start
    Failed,      // started, but nothing was exported, the database refused the file, or it was ended
    Done
};

/** Writes every key of the settings database (`dconf dump /`) into the file path (GBK). */
Outcome Export(std::string_view path, const Cancelled &cancelled = {});

/** Loads the keys of the file path (GBK) into the settings database (`dconf load /`). */
Outcome Import(std::string_view path, const Cancelled &cancelled = {});

/**
 * Runs "regedit /e PATH" (export) or "regedit /s PATH" (import) and waits; PATH may be quoted.
 * True when the editor started, except that an import the database refused is false as well, so
 * that a refused restore is not reported as restored. False for any other command line.
 */
bool Run(std::string_view command_line, const Cancelled &cancelled = {});

} // namespace Registry_Editor
