#pragma once

#include <QDate>
#include <string>
#include <string_view>
#include <vector>

// Backups of the diary into one zip archive, and restoring from one.
namespace Diary_Backup {

enum Mode { Day = 1, Month = 2, Year = 3, All = 4 };

/**
 * Copies the date's day, month, year or the whole diary into a private staging folder named
 * DIARY_BAK (with the diary's own layout), packs the staging folder's content into the archive
 * and removes the staging folder, also after a failure. False when the archive was not written
 * (an archive already there is then as it was; none is left half written), error then says why.
 */
bool Backup_Diaries(int mode, const QDate &date, std::string_view archive_path, std::string *error = nullptr);

/**
 * Copies the folders below source into target and, of the plain files, only day files ("NN.DIL"
 * in a month folder of a year folder; depth is source's depth below the diary folder, 0 for the
 * diary folder itself). Links are not followed. False when a folder or a file could not be copied.
 */
bool Copy_Folder_Tree(std::string_view source, std::string_view target, int depth);

/** Removes the folder with everything in it, read-only entries included; a missing one is no error. */
void Remove_Folder_Tree(std::string_view path);

enum class Restore { Keep_Diaries, Replace_Diaries };

enum class Restore_Result {
    Restored,
    Unreadable,    // not an archive, damaged, or past the total size limit: nothing changed
    Day_Too_Large, // a file holds more than a day can be read at: nothing changed
    No_Days,       // the archive holds no day file: nothing changed
    Not_Written,   // the diary folder could not take the days (Keep_Diaries: some may be written)
};

/**
 * Restores the day files of the archive. The archive is first extracted whole into a private
 * work folder; only when that succeeded and it holds at least one day are the days taken:
 * Keep_Diaries writes each over the diary's own (each file replaced whole), Replace_Diaries
 * swaps the new diary folder for the old one in one step, keeping the old folder's permissions.
 * A process killed at any point leaves either diary whole; Remove_Leftovers clears the rest.
 */
Restore_Result Extract_Backup_Archive(std::string_view archive_path, Restore how);

/**
 * Removes the work folders of backups and restores whose process has ended. A diary folder that
 * such a restore had moved aside is put back when the diary folder is missing; when a diary
 * folder is there again, the old one is never removed but kept aside in the program directory:
 * the paths kept aside are returned, for the user to be told.
 */
std::vector<std::string> Remove_Leftovers();

} // namespace Diary_Backup
