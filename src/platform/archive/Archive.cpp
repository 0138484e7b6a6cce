/*
 * Packs a file or a folder's content into a zip: Collect gathers sorted entries, then Compress
 * writes either the fixed empty-archive bytes or, through Write_Zip and Add_Entry, a libzip
 * archive. It also holds the process-wide size limit that extraction reads.
 */
#include "platform/archive/Archive.h"

#include "platform/archive/Archive_Names.h"
#include "platform/core/Files.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 4 GiB. Atomic so the limit can be set and read from different threads without a lock.
constexpr std::uint64_t default_size_limit = 4ull << 30;
std::atomic<std::uint64_t> size_limit {default_size_limit};

// The 22-byte end record of a zip archive without entries (libzip writes no file for those).
constexpr std::string_view empty_archive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

struct Entry
{
    fs::path disk;
    std::string name; // on-disk bytes, "/"-separated; folders end with "/"
    bool folder = false;
};

// Any error, such as an archive that does not exist yet, counts as a different file.
bool Is_Same_File(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The entries of a folder's content, sorted by name; false when part of it cannot be read.
bool Collect_Folder(const fs::path &root, const fs::path &archive, std::vector<Entry> &entries)
{
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path &path = it->path();
        // Relative to root with "/" separators: root/sub/a.txt gives "sub/a.txt".
        std::string name = path.lexically_relative(root).generic_string();
        std::error_code status_error, link_error;
        fs::file_status status = it->status(status_error); // follows links; links to folders are not entered
        bool link = it->is_symlink(link_error);
        if ((status_error && !link) || link_error)
            return false; // broken links are passed over, unreadable entries are not
        // A link to a folder has a directory status but is neither listed nor entered; a link to a
        // file is listed and its target packed. A broken link fits neither branch and is passed
        // over.
        if (fs::is_directory(status) && !link)
            entries.push_back({path, name + "/", true});
        else if (fs::is_regular_file(status) && !Is_Same_File(path, archive))
            entries.push_back({path, name, false});
    }
    if (ec)
        return false;
    // A folder's "x/" sorts before its content "x/...", so folders come before what they hold.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return true;
}

bool Collect(const fs::path &source, const fs::path &archive, std::vector<Entry> &entries)
{
    std::error_code ec;
    fs::file_status status = fs::status(source, ec);
    if (fs::is_regular_file(status)) {
        entries.push_back({source, source.filename().string(), false});
        return true;
    }
    // Anything neither a regular file nor a folder, a missing path included, is refused; an empty
    // folder gives no entries and true.
    return fs::is_directory(status) && Collect_Folder(source, archive, entries);
}

zip_flags_t Name_Encoding(const std::string &name)
{
    return Archive_Names::Is_Utf8(name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
}

bool Add_Entry(zip_t *archive, const Entry &entry)
{
    zip_flags_t flags = Name_Encoding(entry.name);
    zip_int64_t index;
    mode_t mode;
    if (entry.folder) {
        index = zip_dir_add(archive, entry.name.c_str(), flags);
        mode = S_IFDIR | 0755;
    } else {
        zip_source_t *source = zip_source_file_create(entry.disk.c_str(), 0, 0 /* to the end */, nullptr);
        if (!source)
            return false;
        index = zip_file_add(archive, entry.name.c_str(), source, flags | ZIP_FL_OVERWRITE);
        // libzip takes the source only when the add succeeds; otherwise it is freed here.
        if (index < 0)
            zip_source_free(source);
        struct stat st;
        // Permission bits come from the disk file, or 0644 when stat fails.
        mode = S_IFREG | ((::stat(entry.disk.c_str(), &st) == 0) ? (st.st_mode & 0777) : 0644);
    }
    // The Unix mode goes in the upper 16 bits of the external attributes, where extraction reads
    // the file type back.
    return index >= 0 && zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                          zip_uint32_t(mode) << 16) == 0;
}

bool Fail(std::string *error, const char *why)
{
    if (error)
        *error = why;
    return false;
}

bool Write_Zip(const fs::path &path, const std::vector<Entry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const Entry &entry : entries) {
        if (!Add_Entry(archive, entry)) {
            // Discarding writes nothing, so a partly added set leaves no archive.
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes beside the archive and renames over it, so a failure leaves the old one.
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it is discarded to free it.
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

namespace Archive {

bool Compress(std::string_view source_path, std::string_view archive_path, std::string *error)
{
    fs::path source = Files::Native_Path(source_path);
    fs::path target = Files::Native_Path(archive_path);
    std::vector<Entry> entries;
    // A path ending in a separator, such as "out/", names no file.
    if (target.filename().empty())
        return Fail(error, "the archive path names no file");
    if (!Collect(source, target, entries))
        return Fail(error, "cannot read the file or folder to pack");
    // An empty folder gives no entries and libzip would write no file, so the fixed end record is
    // written directly.
    bool written = entries.empty() ? Files::Write_File(archive_path, empty_archive) : Write_Zip(target, entries);
    return written || Fail(error, "cannot write the archive");
}

std::uint64_t Size_Limit() { return size_limit.load(); }

void Set_Size_Limit(std::uint64_t bytes) { size_limit.store(bytes ? bytes : default_size_limit); }

} // namespace Archive
