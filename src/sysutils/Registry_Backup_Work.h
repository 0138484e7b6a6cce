#pragma once

#include <functional>
#include <string>
#include <string_view>

// The registry tool's work, run on a job's thread: the settings database backed up into a zip
// archive and restored from one, through a scratch folder of the user's own that each operation
// makes and removes. It reports its steps as status texts through the given function (called from
// the job's thread) and how it went as an outcome, which the window tells the user.
namespace Registry_Backup_Work {

using Status = std::function<void(std::string_view gbk_text)>;
/** Asked before each step; true ends the work there. */
using Cancelled = std::function<bool()>;

enum class Outcome {
    Editor_Not_Started, // the settings program cannot start: nothing is said
    Compressed,
    Not_Compressed,
    Not_Extracted,
    Restored,
    Not_Restored,
    Cancelled // ended before a step: no file written, nothing loaded
};

/** Exports the settings and compresses them into archive_path. */
Outcome Backup(const std::string &archive_path, const Status &status, const Cancelled &cancelled);

/** Unpacks the settings file from archive_path and loads it into the settings database. */
Outcome Restore(const std::string &archive_path, const Status &status, const Cancelled &cancelled);

/** What the user is told of an outcome (UTF-8 texts, nullptr for none): a message box, then a status text. */
struct Report
{
    const char *message;
    const char *title;
    int flags;
    const char *status;
};
Report Report_Of(Outcome outcome);

/** Registry_Backup_Mode: how the window was opened. */
enum Mode { Interactive = 0, Unattended_Backup = 32, Unattended_Restore = 64 };

/** The backup file name inside each archive. */
inline constexpr const char *Settings_File_Name = "RegBack.reg";

/** The largest settings file a restore unpacks; a larger one is refused as damaged. */
inline constexpr unsigned long long Largest_Settings_File = 64ull << 20;

} // namespace Registry_Backup_Work
