#include "platform/core/Files.h"

#include "platform/core/Codec.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <random>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace Files {

fs::path Native_Path(std::string_view gbk_path)
{
    std::string utf8 = Codec::To_Utf8(gbk_path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
}

std::string From_Native(const fs::path &path)
{
    return Codec::From_Utf8(path.string());
}

std::string Read_File(std::string_view path)
{
    std::ifstream in(Native_Path(path), std::ios::binary);
    if (!in)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? std::string() : bytes;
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

bool Write_File(std::string_view path, std::string_view bytes)
{
    fs::path target = Native_Path(path);
    if (target.filename().empty())
        return false;
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return false;
    // A short name of its own, so that a target whose name is near the length limit can be written.
    fs::path temp = target.parent_path() /
                    (".zanto-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()) + ".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = Write_All(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        // Keep the permissions of a file that is being replaced.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0)
            ::chmod(temp.c_str(), st.st_mode & 07777);
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool Exists(std::string_view path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(Native_Path(path), ec);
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

long long Size(std::string_view path)
{
    std::error_code ec;
    auto size = fs::file_size(Native_Path(path), ec);
    return ec ? -1 : (long long)size;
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
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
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

bool Is_Readable_File(std::string_view path)
{
    std::error_code ec;
    const fs::path native = Native_Path(path);
    return !path.empty() && fs::is_regular_file(native, ec) && std::ifstream(native, std::ios::binary).is_open();
}

Text_Read Read_Until_Zero(std::string_view path, size_t max_bytes)
{
    Text_Read result;
    if (!Is_Readable_File(path))
        return result;
    std::ifstream in(Native_Path(path), std::ios::binary);
    if (!in)
        return result;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        const std::string_view got(block, size_t(in.gcount()));
        const size_t zero = got.find('\0');
        result.text.append(got.substr(0, zero));
        if (result.text.size() > max_bytes) {
            result.too_long = true;
            result.text.clear();
            return result;
        }
        if (zero != std::string_view::npos)
            break;
    }
    result.read = !in.bad();
    if (!result.read)
        result.text.clear();
    return result;
}

} // namespace Files
