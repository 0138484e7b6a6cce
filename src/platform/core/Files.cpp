#include "platform/core/Files.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

/** Reads an open descriptor to its end; nothing unless it is a regular file within limit. */
std::optional<std::string> Read_Regular(int fd, size_t limit)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + size_t(n) > limit) // a file that grows past its size counts too
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, size_t(n));
    }
}

const char Temporary_Prefix[] = ".zanto-";
const char Temporary_Suffix[] = ".tmp";

/** The process id in the name of one of our temporary files, or 0. */
pid_t Temporary_Owner(const std::string &name)
{
    const size_t prefix = sizeof Temporary_Prefix - 1, suffix = sizeof Temporary_Suffix - 1;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, Temporary_Prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, Temporary_Suffix) != 0)
        return 0;
    const size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix)
        return 0;
    pid_t pid = 0;
    for (size_t i = prefix; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

/**
 * Whether a process holds the lock on one of our temporary files: a writer holds it from before
 * the file has its name until it is renamed, whichever PID namespace the writer runs in (where its
 * id in the name may mean nothing or another process). A folder, pipe or device counts as held.
 */
bool Is_Held(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false; // looked at by its name alone, as before there were locks
    struct stat st;
    const bool held = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

namespace Files {

void Remove_Stale_Temporaries(const fs::path &folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const pid_t owner = Temporary_Owner(it->path().filename().string());
        if (owner > 0 && Owner_Has_Ended(owner) && !Is_Held(it->path()))
            ::unlink(it->path().c_str());
    }
}

bool Owner_Has_Ended(long pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 &&
           errno == ESRCH;
}

fs::path Temporary_Name(const fs::path &folder)
{
    // A short name of its own, so that a target whose name is near the length limit can be written.
    return folder / (Temporary_Prefix + std::to_string(::getpid()) + "-" + std::to_string(std::random_device {}()) +
                     Temporary_Suffix);
}

} // namespace Files

namespace {

using Files::Remove_Stale_Temporaries;
using Files::Temporary_Name;

/** The file a path names: symbolic links followed, so that writing keeps the link. */
fs::path Link_Target(fs::path path)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        fs::path link = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

const mode_t New_File_Mode = 0644;

/** Writes, sets the mode of a file being replaced (keep_mode) and flushes to the disk. */
bool Fill(int fd, std::string_view bytes, mode_t keep_mode)
{
    return Files::Write_All(fd, bytes) && (keep_mode == 0 || ::fchmod(fd, keep_mode) == 0) && ::fsync(fd) == 0;
}

/** Writes bytes into a new file of folder that has no name until it is complete; -1 when the file system cannot. */
int Write_Unnamed(const fs::path &folder, std::string_view bytes, mode_t keep_mode)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, New_File_Mode);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0 || !Fill(fd, bytes, keep_mode)) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -2;
    }
    return fd;
}

/**
 * Gives the complete file a temporary name, or writes a named temporary file when unnamed ones are
 * not possible; the descriptor, locked so that no cleanup takes the file for a dead writer's until
 * it is closed, or -1.
 */
int Write_Temporary(const fs::path &temp, std::string_view bytes, mode_t keep_mode)
{
    const int unnamed = Write_Unnamed(temp.parent_path(), bytes, keep_mode);
    if (unnamed == -2)
        return -1;
    if (unnamed >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return unnamed;
        const int why = errno;
        ::close(unnamed);
        errno = why;
        return -1;
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, New_File_Mode);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) == 0 && Fill(fd, bytes, keep_mode))
        return fd;
    const int why = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = why;
    return -1;
}

} // namespace

namespace Files {

fs::path Native_Path(std::string_view gbk_path)
{
    std::string utf8 = Codec::To_Utf8(gbk_path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
}

std::string From_Native(const fs::path &path) { return Codec::From_Utf8(path.string()); }

std::optional<std::string> Try_Read_File(std::string_view path, size_t limit)
{
    const fs::path native = Native_Path(path);
    struct stat st;
    // Looked at before opening: opening a device or pipe can block or act on it.
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit)
        return std::nullopt;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes = Read_Regular(fd, limit);
    ::close(fd);
    return bytes;
}

std::string Read_File(std::string_view path, size_t limit)
{
    return Try_Read_File(path, limit).value_or(std::string());
}

bool Write_All(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool Write_File(std::string_view path, std::string_view bytes, std::string *error)
{
    const auto fail = [error](const char *what, int code) {
        if (error)
            *error = code ? std::string(what) + ": " + Codec::From_Utf8(std::strerror(code)) : std::string(what);
        return false;
    };
    const fs::path target = Link_Target(Native_Path(path));
    if (target.filename().empty())
        return fail("the path names no file", 0);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return fail("a folder, pipe or device is there", 0); // never replaced by a file
    Remove_Stale_Temporaries(target.parent_path());
    // Keep the permissions of a file that is being replaced.
    const mode_t keep_mode = exists ? (st.st_mode & 07777) : 0;
    const fs::path temp = Temporary_Name(target.parent_path());
    const int held = Write_Temporary(temp, bytes, keep_mode);
    if (held < 0)
        return fail("cannot write the file", errno);
    const bool renamed = ::rename(temp.c_str(), target.c_str()) == 0;
    const int why = errno;
    if (!renamed)
        ::unlink(temp.c_str());
    ::close(held); // the lock goes once the file has its own name or none
    return renamed || fail("cannot replace the file", why);
}

bool Write_File_No_Follow(std::string_view path, std::string_view bytes, std::string *error)
{
    const auto fail = [error](const char *what, int code) {
        if (error)
            *error = code ? std::string(what) + ": " + Codec::From_Utf8(std::strerror(code)) : std::string(what);
        return false;
    };
    const fs::path target = Native_Path(path);
    if (target.filename().empty())
        return fail("the path names no file", 0);
    struct stat st;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return fail("a folder, pipe or device is there", 0); // never replaced by a file
    Remove_Stale_Temporaries(target.parent_path());
    const mode_t keep_mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0;
    const fs::path temp = Temporary_Name(target.parent_path());
    if (!Write_Temporary(temp, bytes, keep_mode))
        return fail("cannot write the file", errno);
    if (::rename(temp.c_str(), target.c_str()) == 0) // a link at the name is replaced, never followed
        return true;
    const int why = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace the file", why);
}

void Remove_Dead_Temporaries(std::string_view folder) { Remove_Stale_Temporaries(Native_Path(folder)); }

File_Lock::File_Lock(std::string_view path)
{
    const fs::path native = Native_Path(path);
    struct stat existing;
    if (::stat(native.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return; // a device or pipe is never opened
    // Each round that finds the path renamed meanwhile tries again on the new file.
    for (;;) {
        const int fd = ::open(native.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd < 0)
            return;
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return;
        }
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            ::close(fd);
            return;
        }
        // A writer may have renamed a new file over the path meanwhile: the lock must be on that one.
        if (::stat(native.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

File_Lock::~File_Lock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Exists(std::string_view path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(Native_Path(path), ec);
}

bool Is_Regular_File(std::string_view path)
{
    struct stat st;
    return !path.empty() && ::stat(Native_Path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Is_Folder(std::string_view path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(Native_Path(path), ec);
}

bool Copy_File(std::string_view from, std::string_view to, bool overwrite)
{
    std::error_code ec;
    auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(Native_Path(from), Native_Path(to), options, ec) && !ec;
}

bool Delete_File(std::string_view path)
{
    std::error_code ec;
    fs::path p = Native_Path(path);
    return !fs::is_directory(p, ec) && fs::remove(p, ec);
}

bool Rename(std::string_view from, std::string_view to)
{
    std::error_code ec;
    fs::rename(Native_Path(from), Native_Path(to), ec);
    return !ec;
}

std::optional<long long> Size(std::string_view path, std::string *error)
{
    std::error_code ec;
    auto size = fs::file_size(Native_Path(path), ec);
    if (!ec)
        return static_cast<long long>(size);
    if (error)
        *error = Codec::From_Utf8(ec.message());
    return std::nullopt;
}

bool Set_Read_Only(std::string_view path, bool read_only)
{
    std::error_code ec;
    auto write = fs::perms::owner_write;
    fs::permissions(Native_Path(path), write, read_only ? fs::perm_options::remove : fs::perm_options::add, ec);
    return !ec;
}

bool Create_Folder(std::string_view path)
{
    std::error_code ec;
    fs::path p = Native_Path(path);
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

bool Remove_Tree(std::string_view path)
{
    std::error_code ec;
    fs::path p = Native_Path(path);
    if (!fs::is_directory(p, ec))
        return false;
    fs::remove_all(p, ec);
    return !ec;
}

std::string Unique_File_Name(std::string_view folder, std::string_view prefix, std::string_view extension)
{
    for (int n = 1;; ++n) {
        std::string candidate = Join(folder, std::string(prefix) + std::to_string(n) + std::string(extension));
        if (!Exists(candidate))
            return candidate;
    }
}

namespace {

/** "*" any run, "?" one character, everything else literal; "*.*" also matches names without a dot. */
QRegularExpression Wildcard(const QString &pattern)
{
    if (pattern == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString expression, literal;
    for (QChar c : pattern) {
        if (c != '*' && c != '?') {
            literal += c;
            continue;
        }
        expression += QRegularExpression::escape(std::exchange(literal, {})) + (c == '*' ? ".*" : ".");
    }
    expression += QRegularExpression::escape(literal);
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

std::vector<std::string> Find(std::string_view pattern, Entry_Kind kind)
{
    fs::path native = Native_Path(pattern);
    fs::path folder = native.parent_path().empty() ? fs::path(".") : native.parent_path();
    QRegularExpression anchored = Wildcard(QString::fromStdString(native.filename().string()));
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        bool is_folder = it->is_directory(ec);
        if ((kind == Entry_Kind::Files && is_folder) || (kind == Entry_Kind::Folders && !is_folder))
            continue;
        std::string name = From_Native(it->path().filename());
        if (anchored.match(QString::fromStdString(it->path().filename().string())).hasMatch())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Join(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out += '/';
    out += name;
    return out;
}

namespace {

/** An open descriptor for reading a regular file, or -1 (looked at first, as Try_Read_File does). */
int Open_Regular(std::string_view path)
{
    const fs::path native = Native_Path(path);
    struct stat st;
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

} // namespace

bool Is_Readable_File(std::string_view path)
{
    const int fd = Open_Regular(path);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

Text_Read Read_Until_Zero(std::string_view path, size_t max_bytes)
{
    Text_Read result;
    const int fd = Open_Regular(path);
    if (fd < 0)
        return result;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.text.clear();
            break;
        }
        const std::string_view got(block, size_t(n));
        const size_t zero = got.find('\0');
        result.text.append(got.substr(0, zero));
        if (result.text.size() > max_bytes) {
            result.too_long = true;
            result.text.clear();
            break;
        }
        if (n == 0 || zero != std::string_view::npos) {
            result.read = true;
            break;
        }
    }
    ::close(fd);
    return result;
}

std::optional<std::string> Keep_Aside_As_Damaged(std::string_view path, std::string *error)
{
    const std::string name = Text::File_Name_Part(path);
    const std::string_view folder_part = path.substr(0, path.size() - name.size());
    const std::string folder =
        folder_part.empty() ? std::string(".") : std::string(folder_part.substr(0, folder_part.size() - 1));
    const std::string kept = Unique_File_Name(folder, name + G(".已损坏"), "");
    std::error_code ec;
    fs::rename(Native_Path(path), Native_Path(kept), ec);
    if (!ec)
        return kept;
    if (error)
        *error = "cannot rename the file to " + kept + ": " + Codec::From_Utf8(ec.message());
    return std::nullopt;
}

} // namespace Files
