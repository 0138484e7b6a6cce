#pragma once

// The registry tool's modes and its one-operation-at-a-time rule.
namespace Registry_Backup_Work {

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
