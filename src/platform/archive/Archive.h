#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Zip archives of a file or of a folder's content.
// Entry names are stored as UTF-8 (the zip's UTF-8 name flag set), made from the on-disk names, so
// a GBK path comes back to the same on-disk name. On extraction a name without that flag that is
// not valid UTF-8 is read as GBK, as Chinese zip tools write them.
namespace Archive {

/**
 * Packs a file (under its own name) or a folder's content (relative paths, every sub-folder
 * included, links to folders not followed) into the zip archive archive_path, replacing it.
 * False on failure (an existing archive is then left as it was); error says why.
 */
bool Compress(std::string_view source_path, std::string_view archive_path, std::string *error = nullptr);

struct Extract_Report
{
    int files = 0;               // files written
    int folders = 0;             // folder entries created
    int skipped = 0;             // entries refused: "..", absolute names, links, devices
    bool file_too_large = false; // failed on an entry holding more than the per-file limit
};

/**
 * Unpacks the zip archive into target_folder (created when missing; files already there with an
 * entry's name are replaced, others stay). Never writes outside the folder: names with "..",
 * absolute names and link entries are skipped, and no link in the folder is followed. Stops with
 * a failure when the files written would exceed Size_Limit() bytes in total.
 * False on failure (not an archive, damaged, size limit, write error); error says why.
 */
bool Extract(std::string_view archive_path, std::string_view target_folder, std::string *error = nullptr);
bool Extract(std::string_view archive_path, std::string_view target_folder, Extract_Report &report,
             std::string *error = nullptr);
/** As Extract, and fails as soon as one file entry declares or holds more than max_file_bytes. */
bool Extract(std::string_view archive_path, std::string_view target_folder, Extract_Report &report,
             std::uint64_t max_file_bytes, std::string *error = nullptr);

/**
 * Unpacks only the plain file entry called name (at the top of the archive, ASCII letter case
 * ignored) into the existing target_folder, under name, the same way as Extract. Nothing else of
 * the archive is written. False when the archive cannot be read, holds no such file, or the
 * entry holds more than max_bytes; error says why.
 */
bool Extract_One(std::string_view archive_path, std::string_view name, std::string_view target_folder,
                 std::uint64_t max_bytes, std::string *error = nullptr);

/** Total bytes one extraction may write (default 4 GiB). */
std::uint64_t Size_Limit();
/** Sets that limit; 0 restores the default. */
void Set_Size_Limit(std::uint64_t bytes);

} // namespace Archive
