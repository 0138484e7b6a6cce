#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders by GBK path; "/" and "\" both separate components.
namespace Files {

/** The on-disk path of a GBK path: separators made "/", name bytes made UTF-8. */
std::filesystem::path Native_Path(std::string_view gbk_path);

/** A GBK path for an on-disk path. */
std::string From_Native(const std::filesystem::path &path);

/** Largest files read whole, by kind: settings (INI), catalogs and tables, pictures, anything else. */
constexpr size_t Settings_Limit = size_t(4) << 20;
constexpr size_t Document_Limit = size_t(64) << 20;
constexpr size_t Picture_Limit = size_t(16) << 20;
constexpr size_t Default_Limit = size_t(256) << 20;

/**
 * The whole file, or nothing when it is missing, is not a regular file (a folder, pipe or device
 * is never opened for reading), is larger than limit or cannot be read.
 */
std::optional<std::string> Try_Read_File(std::string_view path, size_t limit = Default_Limit);

/** Whole file, or "" when Try_Read_File gives nothing. */
std::string Read_File(std::string_view path, size_t limit = Default_Limit);

/**
 * Creates or replaces the file atomically (written beside it, then renamed over it). A path that
 * is a symbolic link writes the link's target. A temporary file left by a process that was killed
 * while writing into the same folder is removed. False when the file is left as it was; error
 * then says why, with the system's reason.
 */
bool Write_File(std::string_view path, std::string_view bytes, std::string *error = nullptr);

/**
 * As Write_File, but the file created or replaced is the name itself: a symbolic link there is
 * replaced by the new file, and whatever it points to is left alone (a name in a folder that others
 * can write, such as one chosen for a download).
 */
bool Write_File_No_Follow(std::string_view path, std::string_view bytes, std::string *error = nullptr);

/** Removes the temporary files that Write_File left in the folder when its process was killed. */
void Remove_Dead_Temporaries(std::string_view folder);

/**
 * An exclusive advisory lock on a regular file, across threads of other processes too, held
 * while the object lives; a missing file is created empty. Not held for a folder, pipe or device.
 */
class File_Lock
{
public:
    explicit File_Lock(std::string_view path);
    ~File_Lock();
    File_Lock(const File_Lock &) = delete;
    File_Lock &operator=(const File_Lock &) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

bool Exists(std::string_view path);
/** True for a regular file (a symbolic link to one counts): the only kind of file that is read. */
bool Is_Regular_File(std::string_view path);
bool Is_Folder(std::string_view path);
bool Copy_File(std::string_view from, std::string_view to, bool overwrite = true);
bool Delete_File(std::string_view path);
bool Rename(std::string_view from, std::string_view to);
/** Size in bytes; nothing when the file is missing or cannot be looked at, error then says why. */
std::optional<long long> Size(std::string_view path, std::string *error = nullptr);
/** Makes the file read-only or writable (the only attribute that means something here). */
bool Set_Read_Only(std::string_view path, bool read_only);
/** Creates the folder and any missing parents. */
bool Create_Folder(std::string_view path);
/** Removes a folder with everything in it. */
bool Remove_Tree(std::string_view path);
/** A path in folder whose name does not exist yet, made of prefix, a number and extension. */
std::string Unique_File_Name(std::string_view folder, std::string_view prefix, std::string_view extension);

/**
 * Renames a file that exists but cannot be read to a free name beside it that says so
 * ("NAME.已损坏1", then "NAME.已损坏2", ...), so nothing rewrites it; the new path, or nothing
 * when it could not be renamed, error then says why.
 */
std::optional<std::string> Keep_Aside_As_Damaged(std::string_view path, std::string *error = nullptr);

enum class Entry_Kind { Files, Folders, Both };
/** Names (not paths) in the folder of pattern matching its last component ("*" and "?"), sorted. */
std::vector<std::string> Find(std::string_view pattern, Entry_Kind kind = Entry_Kind::Files);

/** Writes all bytes to an open descriptor, going on after interruptions; false on an error. */
bool Write_All(int fd, std::string_view bytes);

/** Removes the program's temporary files in folder whose writing process no longer runs. */
void Remove_Stale_Temporaries(const std::filesystem::path &folder);
/** Whether the process that left something behind has ended: it is not this one and no longer runs. */
bool Owner_Has_Ended(long pid);
/** A new name for one of the program's temporary files in folder: it carries this process's id. */
std::filesystem::path Temporary_Name(const std::filesystem::path &folder);

/** Joins with "/" unless folder already ends in a separator. */
std::string Join(std::string_view folder, std::string_view name);

/** A text file read up to its first zero byte. */
struct Text_Read
{
    bool read = false;     // a regular file that could be read
    bool too_long = false; // its text went on past the limit (text then holds nothing)
    std::string text;      // the bytes before the first zero byte
};

/** True for a regular file that can be opened for reading. */
bool Is_Readable_File(std::string_view path);

/** Reads a regular file up to its first zero byte, never more than max_bytes of text. */
Text_Read Read_Until_Zero(std::string_view path, size_t max_bytes);

} // namespace Files
