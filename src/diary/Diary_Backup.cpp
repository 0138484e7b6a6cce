#include "diary/Diary_Backup.h"

#include "diary/Diary_Store.h"
#include "platform/archive/Archive.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace Diary_Backup {

namespace {

// A folder of the program directory that no one else can have prepared: made new with a random
// name and only its owner's rights.
class Private_Folder
{
public:
    explicit Private_Folder(std::string_view prefix)
    {
        std::string pattern = (Files::Native_Path(Program::Directory()) / (std::string(prefix) + ".XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = Files::From_Native(pattern);
    }
    Private_Folder(const Private_Folder &) = delete;
    Private_Folder &operator=(const Private_Folder &) = delete;
    ~Private_Folder()
    {
        if (!m_path.empty())
            Remove_Folder_Tree(m_path);
    }
    bool Made() const { return !m_path.empty(); }
    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
};

void Make_Folder(std::string_view path)
{
    std::error_code ec;
    fs::create_directory(Files::Native_Path(path), ec);
}

bool Is_Real_Folder(const fs::path &path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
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

void Stage(int mode, const QDate &date, const std::string &staging)
{
    std::string key = Diary_Store::Format_Date_Key(date, true);
    std::string diary = Diary_Store::Diary_Folder();
    std::string year = key.substr(0, 4), year_month = key.substr(0, 7);
    if (mode != All)
        Make_Folder(staging + "/" + std::to_string(date.year()));
    if (mode == Day) {
        Make_Folder(staging + "/" + year_month);
        std::string from = diary + "/" + key + ".DIL";
        if (fs::is_regular_file(fs::symlink_status(Files::Native_Path(from))))
            Files::Copy_File(from, staging + "/" + key + ".DIL");
    } else if (mode == Month) {
        Copy_Folder_Tree(diary + "/" + year_month, staging + "/" + year_month);
    } else if (mode == Year) {
        Copy_Folder_Tree(diary + "/" + year, staging + "/" + year);
    } else {
        Copy_Folder_Tree(diary + "/", staging);
    }
}

} // namespace

bool Backup_Diaries(int mode, const QDate &date, std::string_view archive_path)
{
    if (mode < Day || mode > All || !date.isValid())
        return false;
    Private_Folder staging_parent("DIARY_BAK");
    if (!staging_parent.Made())
        return false;
    std::string staging = staging_parent.Path() + "/DIARY_BAK";
    Make_Folder(staging);
    Stage(mode, date, staging);
    return Archive::Compress(staging, archive_path) == 1;
}

void Copy_Folder_Tree(std::string_view source, std::string_view target)
{
    fs::path from = Files::Native_Path(source);
    if (!Is_Real_Folder(from))
        return;
    Make_Folder(target);
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        fs::file_status status = it->symlink_status(ec);
        std::string name = Files::From_Native(it->path().filename());
        if (fs::is_directory(status))
            Copy_Folder_Tree(Files::From_Native(it->path()), std::string(target) + "\\" + name);
        else if (fs::is_regular_file(status))
            files.push_back(it->path());
    }
    // Sub-folders first, then the plain files of the same folder.
    for (const fs::path &file : files)
        Files::Copy_File(Files::From_Native(file), std::string(target) + "\\" + Files::From_Native(file.filename()));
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

bool Extract_Backup_Archive(std::string_view archive_path, Restore how)
{
    std::string diary = Diary_Store::Diary_Folder();
    if (how == Restore::Keep_Diaries)
        return Archive::Extract(archive_path, diary + "/") == 1;
    Private_Folder unpacked("DIARY_RESTORE");
    if (!unpacked.Made() || Archive::Extract(archive_path, unpacked.Path()) != 1)
        return false;
    // The old diaries step aside first, so that a failed swap can put them back.
    Private_Folder old("DIARY_OLD");
    std::string old_diary = old.Path() + "/DIARY";
    if (!old.Made() || (Files::Is_Folder(diary) && !Files::Rename(diary, old_diary)))
        return false;
    if (Files::Rename(unpacked.Path(), diary))
        return true;
    Files::Rename(old_diary, diary);
    return false;
}

} // namespace Diary_Backup
