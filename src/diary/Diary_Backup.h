#pragma once

#include <QDate>
#include <string>
#include <string_view>

// Backups of the diary into one zip archive, and restoring from one.
namespace Diary_Backup {

enum Mode { Day = 1, Month = 2, Year = 3, All = 4 };

/**
 * Copies the date's day, month, year or the whole diary into a private staging folder named
 * DIARY_BAK (with the diary's own layout), packs the staging folder's content into the archive
 * and removes the staging folder, also after a failure. False when the archive was not written.
 */
bool Backup_Diaries(int mode, const QDate &date, std::string_view archive_path);

/** Copies folders and regular files below source into target; links are not followed. */
void Copy_Folder_Tree(std::string_view source, std::string_view target);

/** Removes the folder with everything in it, read-only entries included; a missing one is no error. */
void Remove_Folder_Tree(std::string_view path);

enum class Restore { Keep_Diaries, Replace_Diaries };

/**
 * Extracts the archive into the diary folder. Replace_Diaries swaps the diary folder for the
 * archive's content only once the whole archive has been extracted, so a damaged archive or a
 * file that is no archive leaves the diaries as they were. False when nothing was restored.
 */
bool Extract_Backup_Archive(std::string_view archive_path, Restore how);

} // namespace Diary_Backup
