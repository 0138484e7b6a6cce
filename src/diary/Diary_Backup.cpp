#include "diary/Diary_Backup.h"

#include "diary/Diary_Store.h"
#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Diary_Backup {

namespace {

// Work folders are named <prefix>.<pid>.<random>, so that the leftovers of a killed process can
// be told from the folders of a running one.
constexpr const char *Work_Prefixes[] = {"DIARY_BAK", "DIARY_RESTORE"};
// In a restore's work folder: the extracted archive, the new diary, and (only between the two
// renames of a swap without an atomic exchange) the old diary.
constexpr const char *Unpacked_Name = "unpacked";
constexpr const char *New_Diary_Name = "DIARY";
constexpr const char *Old_Diary_Name = "OLD";

bool Is_Real_Folder(const fs::path &path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool Is_Digits(const std::string &name, size_t count)
{
    return name.size() == count && name.find_first_not_of("0123456789") == std::string::npos;
}

bool Is_Day_File_Name(const std::string &name) { return Diary_Store::Is_Day_File_Name(name); }

// The diary's file for a day file of an archive ("YYYY/MM/NN.DIL" in any letter case): the day's
// own file where it has one in other letter case, so that a day never has two files.
fs::path Diary_File_Of(const fs::path &diary, const fs::path &day)
{
    std::vector<std::string> parts;
    for (const fs::path &part : day)
        parts.push_back(part.string());
    QDate date = parts.size() == 3 ? QDate(std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str()),
                                           std::atoi(parts[2].substr(0, 2).c_str()))
                                   : QDate();
    return date.isValid() ? Files::Native_Path(Diary_Store::Day_File_Path(date)) : diary / day;
}

// A folder of the program directory that no one else can have prepared: made new with a random
// name and only its owner's rights, and held locked while the object lives, so that a cleanup
// tells it from what a process that ended left, whichever process has that one's id now. Removed
// with everything in it when the object goes.
class Work_Folder
{
public:
    explicit Work_Folder(const char *prefix)
    {
        std::string name = std::string(prefix) + "." + std::to_string(::getpid()) + ".XXXXXX";
        // A cleanup that took the lock between making and locking has removed the folder: again.
        for (int attempt = 0; attempt < 3 && m_path.empty(); ++attempt) {
            std::string pattern = (Files::Native_Path(Program::Directory()) / name).string();
            if (!::mkdtemp(pattern.data()))
                return;
            int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && Still_There(fd, pattern)) {
                m_fd = fd;
                m_path = pattern;
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    Work_Folder(const Work_Folder &) = delete;
    Work_Folder &operator=(const Work_Folder &) = delete;
    ~Work_Folder()
    {
        if (!m_path.empty())
            Remove_Folder_Tree(Files::From_Native(m_path));
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Made() const { return !m_path.empty(); }
    /** A path inside the folder, native. */
    fs::path operator/(const char *name) const { return m_path / name; }
    std::string Path() const { return Files::From_Native(m_path); }

private:
    static bool Still_There(int fd, const std::string &path)
    {
        struct stat held, named;
        return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
               named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    }

    fs::path m_path;
    int m_fd = -1;
};

bool Make_Folder(std::string_view path)
{
    std::error_code ec;
    fs::create_directory(Files::Native_Path(path), ec);
    return !ec;
}

// A folder without write rights keeps its entries: give them back, down the tree, before removing.
void Allow_Removal(const fs::path &folder)
{
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_directory(it->symlink_status(ec)))
            Allow_Removal(it->path());
}

// False when a folder or a day could not be copied.
bool Stage(int mode, const QDate &date, const std::string &staging)
{
    std::string key = Diary_Store::Format_Date_Key(date, true);
    std::string diary = Diary_Store::Diary_Folder();
    std::string year = key.substr(0, 4), year_month = key.substr(0, 7);
    if (mode != All && !Make_Folder(staging + "/" + std::to_string(date.year())))
        return false;
    if (mode == Day) {
        if (!Make_Folder(staging + "/" + year_month))
            return false;
        std::string from = Diary_Store::Day_File_Path(date);
        return !fs::is_regular_file(fs::symlink_status(Files::Native_Path(from))) ||
               Files::Copy_File(from, staging + "/" + year_month + "\\" + Text::File_Name_Part(from));
    }
    if (mode == Month)
        return Copy_Folder_Tree(diary + "/" + year_month, staging + "/" + year_month, 2);
    if (mode == Year)
        return Copy_Folder_Tree(diary + "/" + year, staging + "/" + year, 1);
    return Copy_Folder_Tree(diary + "/", staging, 0);
}

// The day files below an extracted archive, as "YYYY/MM/NN.DIL".
std::vector<fs::path> Day_Files_Below(const fs::path &root)
{
    std::vector<fs::path> days;
    std::error_code ec;
    for (fs::directory_iterator year(root, ec), end; !ec && year != end; year.increment(ec)) {
        if (!Is_Digits(year->path().filename().string(), 4) || !Is_Real_Folder(year->path()))
            continue;
        std::error_code month_ec;
        for (fs::directory_iterator month(year->path(), month_ec); !month_ec && month != end;
             month.increment(month_ec)) {
            if (!Is_Digits(month->path().filename().string(), 2) || !Is_Real_Folder(month->path()))
                continue;
            std::error_code day_ec;
            for (fs::directory_iterator day(month->path(), day_ec); !day_ec && day != end; day.increment(day_ec))
                if (Is_Day_File_Name(day->path().filename().string()) && day->is_regular_file(day_ec) &&
                    !day->is_symlink(day_ec))
                    days.push_back(day->path().lexically_relative(root));
        }
    }
    return days;
}

bool Create_Parents(const fs::path &root, const fs::path &relative)
{
    std::error_code ec;
    fs::create_directories(root / relative.parent_path(), ec);
    return !ec;
}

// Moves the day files of the extracted archive into a new diary folder of the work folder.
bool Build_New_Diary(const Work_Folder &work, const std::vector<fs::path> &days)
{
    fs::path unpacked = work / Unpacked_Name, diary = work / New_Diary_Name;
    if (::mkdir(diary.c_str(), 0777) != 0)
        return false;
    for (const fs::path &day : days)
        if (!Create_Parents(diary, day) || ::rename((unpacked / day).c_str(), (diary / day).c_str()) != 0)
            return false;
    return true;
}

// Writes each day over the diary's own, each file replaced whole or not at all.
bool Merge_Days(const Work_Folder &work, const std::vector<fs::path> &days)
{
    fs::path diary = Files::Native_Path(Diary_Store::Diary_Folder());
    bool all = true;
    for (const fs::path &day : days) {
        std::optional<std::string> bytes = Files::Try_Read_File(Files::From_Native(work / Unpacked_Name / day),
                                                                std::size_t(Diary_Store::Max_Day_File_Bytes));
        all = bytes && Create_Parents(diary, day) &&
              Files::Write_File(Files::From_Native(Diary_File_Of(diary, day)), *bytes) && all;
    }
    return all;
}

// Puts the new diary in place of the old in one step; without an atomic exchange, in two renames
// between which the old diary waits in the work folder as OLD: a cleanup after a kill there puts
// it back. Once the new diary is in place the old one leaves OLD for the new one's place.
bool Swap_In(const Work_Folder &work)
{
    fs::path diary = Files::Native_Path(Diary_Store::Diary_Folder()), fresh = work / New_Diary_Name;
    struct stat old;
    if (::lstat(diary.c_str(), &old) != 0)
        return ::rename(fresh.c_str(), diary.c_str()) == 0;
    ::chmod(fresh.c_str(), old.st_mode & 07777);
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, diary.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    fs::path aside = work / Old_Diary_Name;
    if (::rename(diary.c_str(), aside.c_str()) != 0)
        return false;
    if (::rename(fresh.c_str(), diary.c_str()) != 0) {
        ::rename(aside.c_str(), diary.c_str());
        return false;
    }
    ::rename(aside.c_str(), fresh.c_str());
    return true;
}

bool Is_Work_Folder_Name(const std::string &name)
{
    for (const char *prefix : Work_Prefixes) {
        std::string start = std::string(prefix) + ".";
        if (name.size() > start.size() && name.compare(0, start.size(), start) == 0)
            return true;
    }
    return false;
}

// What killed day writes left in the month folders.
void Remove_Dead_Day_Temporaries(const fs::path &diary)
{
    std::error_code ec;
    for (fs::directory_iterator year(diary, ec), end; !ec && year != end; year.increment(ec)) {
        std::error_code month_ec;
        if (Is_Real_Folder(year->path()))
            for (fs::directory_iterator month(year->path(), month_ec); !month_ec && month != end;
                 month.increment(month_ec))
                if (Is_Real_Folder(month->path()))
                    Files::Remove_Dead_Temporaries(Files::From_Native(month->path()));
    }
}

// The old diary that a restore killed between its two renames left in its work folder: back in
// place when the diary folder is missing; otherwise, when it holds days, kept aside under a new
// name added to kept (with no kept, left where it is). False while it is still in the folder.
bool Settle_Old_Diary(const fs::path &work, std::vector<std::string> *kept)
{
    fs::path old = work / Old_Diary_Name, diary = Files::Native_Path(Diary_Store::Diary_Folder());
    if (!Is_Real_Folder(old))
        return true;
    struct stat st;
    if (::lstat(diary.c_str(), &st) != 0 && errno == ENOENT && ::rename(old.c_str(), diary.c_str()) == 0)
        return true;
    if (Day_Files_Below(old).empty())
        return true;
    if (!kept)
        return false;
    std::string aside = Files::Unique_File_Name(Program::Directory(), G("DIARY_原有日记"), "");
    if (::rename(old.c_str(), Files::Native_Path(aside).c_str()) != 0)
        return false;
    kept->push_back(aside);
    return true;
}

// Clears the work folders that no running process holds (see Work_Folder).
void Clean_Leftovers(std::vector<std::string> *kept)
{
    fs::path program = Files::Native_Path(Program::Directory());
    std::error_code ec;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(program, ec), end; !ec && it != end; it.increment(ec))
        if (Is_Work_Folder_Name(it->path().filename().string()) && Is_Real_Folder(it->path()))
            folders.push_back(it->path());
    for (const fs::path &folder : folders) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && Settle_Old_Diary(folder, kept))
            Remove_Folder_Tree(Files::From_Native(folder));
        ::close(fd);
    }
    Remove_Dead_Day_Temporaries(Files::Native_Path(Diary_Store::Diary_Folder()));
}

} // namespace

bool Backup_Diaries(int mode, const QDate &date, std::string_view archive_path, std::string *error)
{
    auto fail = [error](const char *why) {
        if (error)
            *error = why;
        return false;
    };
    if (mode < Day || mode > All || !date.isValid())
        return fail("no such backup");
    Clean_Leftovers(nullptr);
    Work_Folder staging_parent("DIARY_BAK");
    if (!staging_parent.Made())
        return fail("cannot make a work folder in the program directory");
    std::string staging = staging_parent.Path() + "/DIARY_BAK";
    if (!Make_Folder(staging) || !Stage(mode, date, staging))
        return fail("cannot copy the diary into the work folder (is the disk full?)");
    return Archive::Compress(staging, archive_path, error);
}

bool Copy_Folder_Tree(std::string_view source, std::string_view target, int depth)
{
    fs::path from = Files::Native_Path(source);
    if (!Is_Real_Folder(from))
        return true;
    if (!Make_Folder(target))
        return false;
    bool all = true;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        fs::file_status status = it->symlink_status(ec);
        std::string name = Files::From_Native(it->path().filename());
        if (fs::is_directory(status))
            all = Copy_Folder_Tree(Files::From_Native(it->path()), std::string(target) + "\\" + name, depth + 1) && all;
        else if (fs::is_regular_file(status) && depth == 2 && Is_Day_File_Name(it->path().filename().string()))
            files.push_back(it->path());
    }
    // Sub-folders first, then the plain files of the same folder.
    for (const fs::path &file : files)
        all = Files::Copy_File(Files::From_Native(file),
                               std::string(target) + "\\" + Files::From_Native(file.filename())) &&
              all;
    return all && !ec;
}

void Remove_Folder_Tree(std::string_view path)
{
    fs::path root = Files::Native_Path(path);
    if (!Is_Real_Folder(root))
        return;
    Allow_Removal(root);
    std::error_code ec;
    fs::remove_all(root, ec);
}

Restore_Result Extract_Backup_Archive(std::string_view archive_path, Restore how)
{
    Clean_Leftovers(nullptr);
    Work_Folder work("DIARY_RESTORE");
    if (!work.Made())
        return Restore_Result::Not_Written;
    Archive::Extract_Report report;
    std::string unpacked = Files::From_Native(work / Unpacked_Name);
    if (!Archive::Extract(archive_path, unpacked, report, std::uint64_t(Diary_Store::Max_Day_File_Bytes)))
        return report.file_too_large ? Restore_Result::Day_Too_Large : Restore_Result::Unreadable;
    std::vector<fs::path> days = Day_Files_Below(work / Unpacked_Name);
    if (days.empty())
        return Restore_Result::No_Days;
    if (how == Restore::Keep_Diaries)
        return Merge_Days(work, days) ? Restore_Result::Restored : Restore_Result::Not_Written;
    return Build_New_Diary(work, days) && Swap_In(work) ? Restore_Result::Restored : Restore_Result::Not_Written;
}

std::vector<std::string> Remove_Leftovers()
{
    std::vector<std::string> kept;
    Clean_Leftovers(&kept);
    return kept;
}

} // namespace Diary_Backup
