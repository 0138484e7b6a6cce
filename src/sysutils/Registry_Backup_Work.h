#pragma once

#include <functional>
#include <string>
#include <string_view>

// The registry tool's work, run in a worker thread: the settings database backed up into a zip
// archive and restored from one, through a scratch folder of the user's own that each operation
// makes and removes. It tells the user how it went in message boxes and reports its steps as
// status texts through the given function (called from the worker thread).
namespace Registry_Backup_Work {

using Status = std::function<void(std::string_view gbk_text)>;

/** Exports the settings and compresses them into archive_path. */
void Backup(const std::string &archive_path, const Status &status);

/** Unpacks the settings file from archive_path and loads it into the settings database. */
void Restore(const std::string &archive_path, const Status &status);

/** Registry_Backup_Mode: how the window was opened. */
enum Mode { Interactive = 0, Unattended_Backup = 32, Unattended_Restore = 64 };

/** The backup file name inside each archive. */
inline constexpr const char *Settings_File_Name = "RegBack.reg";

/** The largest settings file a restore unpacks; a larger one is refused as damaged. */
inline constexpr unsigned long long Largest_Settings_File = 64ull << 20;

/** True while a backup or restore worker runs (any thread). */
bool Running();
void Set_Running(bool running);

} // namespace Registry_Backup_Work
