/*
 * Unpacks zip archives entry by entry. Extract opens the archive and target, and Extract_All sends
 * each entry through Extract_Entry, which classifies it, checks its name and hands it to
 * Extract_File or Open_Folders. Every step returns Done, Skipped or Failed and shares one
 * Extraction, whose byte count runs across entries; the first Failed ends the run with its text,
 * and Count tallies the rest. Extract_One runs Extract_File on a single top-level file.
 */
#include "platform/archive/Archive.h"

#include "platform/archive/Archive_Names.h"
#include "platform/core/Files.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every folder and file is opened relative to the target folder's descriptor, one name at a time,
// with O_NOFOLLOW: a link already in the target cannot lead a write outside it.

namespace {

enum class Step { Done, Skipped, Failed };
enum class Kind { File, Folder, Refused };

// State of one run: root is the target folder's descriptor, owned by the caller; written sums
// bytes copied over all entries against limit; file_limit caps one entry; error keeps the first
// failure's text.
struct Extraction
{
    zip_t *archive = nullptr;
    int root = -1;
    std::uint64_t limit = 0;
    std::uint64_t written = 0;
    Archive::Extract_Report &report;
    std::uint64_t file_limit = UINT64_MAX;
    std::string error; // why the extraction failed
};

Step Fail_Too_Large(Extraction &x)
{
    x.report.file_too_large = true;
    x.error = "an entry is larger than a file may be";
    return Step::Failed;
}

Step Fail(Extraction &x, std::string why)
{
    x.error = std::move(why);
    return Step::Failed;
}

// Owns one file descriptor and closes it on Reset or destruction; -1 holds none. Copying is
// deleted so a descriptor is never closed twice.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { Reset(-1); }
    void Reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

Kind Entry_Kind(zip_t *archive, zip_uint64_t index, const std::string &name)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    bool folder = name.back() == '/' || name.back() == '\\';
    // Only Unix-made entries carry a file type in the upper 16 bits of the external attributes; a
    // type of 0 and other systems fall back to a trailing "/" or "\" in the name, which must not
    // be empty.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
        mode_t type = (attributes >> 16) & S_IFMT;
        if (type == S_IFDIR)
            return Kind::Folder;
        if (type != 0 && type != S_IFREG)
            return Kind::Refused; // links, devices, pipes
    }
    return folder ? Kind::Folder : Kind::File;
}

bool Is_Link(int folder, const char *name)
{
    // errno is kept so the caller's error text still reports why openat failed.
    int saved = errno;
    struct stat st;
    bool link = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    errno = saved;
    return link;
}

// Opens (creating when missing) the folders of names [0, count) below the target folder.
Step Open_Folders(Extraction &x, const std::vector<std::string> &names, size_t count, Descriptor &folder)
{
    // A duplicate of root is walked, so resetting folder never closes the caller's root; a failed
    // dup skips the loop and fails below.
    folder.Reset(::dup(x.root));
    for (size_t i = 0; i < count && folder.Get() >= 0; ++i) {
        const char *name = names[i].c_str();
        int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.Get(), name, flags);
        // A missing folder is made and opened again; EEXIST covers one made by someone else in
        // between.
        if (next < 0 && errno == ENOENT && (::mkdirat(folder.Get(), name, 0777) == 0 || errno == EEXIST))
            next = ::openat(folder.Get(), name, flags);
        // O_NOFOLLOW makes openat fail on a link; such an entry is skipped, not failed.
        if (next < 0 && Is_Link(folder.Get(), name))
            return Step::Skipped; // a link in the target folder is never followed
        if (next < 0)
            return Fail(x, "cannot create folder " + names[i] + ": " + std::strerror(errno));
        folder.Reset(next);
    }
    return folder.Get() >= 0 ? Step::Done : Fail(x, "cannot open the target folder");
}

// Copies the entry's data into fd, counting every byte against the limit.
Step Copy_Data(Extraction &x, zip_uint64_t index, int fd)
{
    zip_file_t *file = zip_fopen_index(x.archive, index, 0);
    if (!file)
        return Fail(x, std::string("cannot read entry: ") + zip_strerror(x.archive));
    std::vector<char> buffer(1 << 16);
    Step step = Step::Done;
    std::uint64_t entry_bytes = 0;
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            step = Fail(x, std::string("damaged entry: ") + zip_file_strerror(file));
            break;
        }
        if (n == 0)
            break;
        // Bytes are counted as decompressed and before writing, so a wrong declared size does not
        // escape the limits: with limit 100 and 90 written, a 20-byte chunk makes 110 and fails
        // before any of it is written.
        x.written += zip_uint64_t(n);
        entry_bytes += zip_uint64_t(n);
        if (entry_bytes > x.file_limit) {
            step = Fail_Too_Large(x);
            break;
        }
        if (x.written > x.limit) {
            step = Fail(x, "the archive expands past the size limit");
            break;
        }
        if (!Files::Write_All(fd, std::string_view(buffer.data(), size_t(n)))) {
            step = Fail(x, std::string("cannot write: ") + std::strerror(errno));
            break;
        }
    }
    // A close error counts only when nothing failed earlier, so the first error text is kept.
    if (zip_fclose(file) != 0 && step == Step::Done)
        step = Fail(x, "damaged entry");
    return step;
}

int Create_Temp(int folder, std::string &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file sits in the destination folder, so the later rename stays on one file
        // system.
        name = ".extract-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL fails on any existing name, link or not; only EEXIST moves to the next number,
        // other errors return at once with errno set.
        int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void Set_Time(int fd, const zip_stat_t &stat)
{
    if (!(stat.valid & ZIP_STAT_MTIME))
        return;
    // The access time is left as is; the modification time becomes the entry's, in whole seconds.
    struct timespec times[2] = {{0, UTIME_OMIT}, {stat.mtime, 0}};
    ::futimens(fd, times);
}

// Written under a temporary name and renamed over the final one, so a file already there is
// replaced whole or not at all.
Step Extract_File(Extraction &x, zip_uint64_t index, const std::vector<std::string> &names)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Declared size is checked early against the remaining budget; written never exceeds limit on
    // entry, since Copy_Data fails as soon as it does, so the subtraction cannot wrap.
    if (zip_stat_index(x.archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > x.limit - x.written)
        return Fail(x, "the archive expands past the size limit");
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > x.file_limit)
        return Fail_Too_Large(x);
    Descriptor folder;
    // Only the parent folders are opened; the last name is the file.
    Step step = Open_Folders(x, names, names.size() - 1, folder);
    if (step != Step::Done)
        return step;
    std::string temp;
    Descriptor file(Create_Temp(folder.Get(), temp));
    if (file.Get() < 0)
        return Fail(x, "cannot create " + names.back() + ": " + std::strerror(errno));
    step = Copy_Data(x, index, file.Get());
    if (step == Step::Done) {
        Set_Time(file.Get(), stat);
        // renameat replaces an existing file whole and, not following a link of that name,
        // replaces the link itself.
        if (::renameat(folder.Get(), temp.c_str(), folder.Get(), names.back().c_str()) != 0)
            step = Fail(x, "cannot write " + names.back() + ": " + std::strerror(errno));
    }
    if (step != Step::Done)
        ::unlinkat(folder.Get(), temp.c_str(), 0);
    return step;
}

Step Extract_Entry(Extraction &x, zip_uint64_t index, bool &folder)
{
    const char *stored = zip_get_name(x.archive, index, ZIP_FL_ENC_RAW);
    if (!stored || !*stored)
        return Step::Skipped;
    std::string name = Archive_Names::Disk_Name(stored);
    std::vector<std::string> names;
    Kind kind = Entry_Kind(x.archive, index, name);
    // Set before the name checks; Count reads it only for Done.
    folder = kind == Kind::Folder;
    if (kind == Kind::Refused || !Archive_Names::Safe_Components(name, names))
        return Step::Skipped;
    if (kind == Kind::File)
        return Extract_File(x, index, names);
    Descriptor opened;
    // A folder entry opens, creating as needed, every one of its parts.
    return Open_Folders(x, names, names.size(), opened);
}

void Count(Archive::Extract_Report &report, Step step, bool folder)
{
    // Failed steps are not counted; the caller stops on them.
    if (step == Step::Skipped)
        ++report.skipped;
    else if (step == Step::Done)
        ++(folder ? report.folders : report.files);
}

bool Same_Name_Ignoring_Case(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; every other byte must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The index of the first plain file entry called name at the top of the archive.
std::optional<zip_uint64_t> Find_File_Entry(zip_t *archive, std::string_view name)
{
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *stored = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!stored)
            continue;
        std::string disk_name = Archive_Names::Disk_Name(stored);
        // The whole entry name is compared with a one-part name, so "dir/x" never matches "x"; the
        // first matching file wins.
        if (Same_Name_Ignoring_Case(disk_name, name) && Entry_Kind(archive, zip_uint64_t(i), disk_name) == Kind::File)
            return zip_uint64_t(i);
    }
    return std::nullopt;
}

bool Extract_All(Extraction &x)
{
    zip_int64_t count = zip_get_num_entries(x.archive, 0);
    // At the first failure the loop stops; what was already written stays.
    for (zip_int64_t i = 0; i < count; ++i) {
        bool folder = false;
        Step step = Extract_Entry(x, zip_uint64_t(i), folder);
        if (step == Step::Failed)
            return false;
        Count(x.report, step, folder);
    }
    return true;
}

bool Fail(std::string *error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

// The archive opened for reading, or nullptr with error saying why.
zip_t *Open_Archive(std::string_view archive_path, std::string *error)
{
    int code = 0;
    zip_t *archive = zip_open(Files::Native_Path(archive_path).c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        Fail(error, std::string("not a readable zip archive: ") + zip_error_strerror(&why));
        zip_error_fini(&why);
    }
    return archive;
}

} // namespace

namespace Archive {

bool Extract_One(std::string_view archive_path, std::string_view name, std::string_view target_folder,
                 std::uint64_t max_bytes, std::string *error)
{
    // name must be exactly one safe part: "a/b", ".." and "" are refused.
    std::string disk_name = Files::Native_Path(name).string();
    std::vector<std::string> names;
    if (!Archive_Names::Safe_Components(disk_name, names) || names.size() != 1)
        return Fail(error, "the name is no plain file name");
    zip_t *archive = Open_Archive(archive_path, error);
    if (!archive)
        return false;
    // Unlike Extract, the target is neither created nor opened through a link.
    Descriptor root(::open(Files::Native_Path(target_folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // errno is saved at once because the entry search below may change it.
    int open_error = errno;
    std::optional<zip_uint64_t> index = Find_File_Entry(archive, names.front());
    Extract_Report report;
    // max_bytes is this run's total limit, so an oversized entry fails as past the size limit, not
    // as too large; the per-file limit is off.
    Extraction x {archive, root.Get(), max_bytes, 0, report, UINT64_MAX, {}};
    bool done = false;
    if (root.Get() < 0)
        Fail(error, std::string("cannot open the target folder: ") + std::strerror(open_error));
    else if (!index)
        Fail(error, "the archive holds no such file");
    else if (!(done = Extract_File(x, *index, names) == Step::Done))
        Fail(error, std::move(x.error));
    zip_discard(archive);
    return done;
}

bool Extract(std::string_view archive_path, std::string_view target_folder, std::string *error)
{
    Extract_Report report;
    return Extract(archive_path, target_folder, report, error);
}

bool Extract(std::string_view archive_path, std::string_view target_folder, Extract_Report &report, std::string *error)
{
    // UINT64_MAX leaves the per-file limit off.
    return Extract(archive_path, target_folder, report, UINT64_MAX, error);
}

bool Extract(std::string_view archive_path, std::string_view target_folder, Extract_Report &report,
             std::uint64_t max_file_bytes, std::string *error)
{
    report = Extract_Report();
    zip_t *archive = Open_Archive(archive_path, error);
    if (!archive)
        return false;
    // Its result is not checked; a folder that could not be made shows up as the open failure
    // below.
    Files::Create_Folder(target_folder);
    // No O_NOFOLLOW here, so the target path itself may be a link; links inside it are never
    // followed.
    Descriptor root(::open(Files::Native_Path(target_folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    bool done = false;
    if (root.Get() < 0) {
        Fail(error, std::string("cannot open the target folder: ") + std::strerror(errno));
    } else {
        Extraction x {archive, root.Get(), Size_Limit(), 0, report, max_file_bytes, {}};
        if (!(done = Extract_All(x)))
            Fail(error, std::move(x.error));
    }
    zip_discard(archive);
    return done;
}

} // namespace Archive
