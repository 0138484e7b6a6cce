/*
 * Finds CD drives from the kernel's lists, works the first drive's tray through door ioctls, and
 * learns whether its disc is mounted by matching /proc/mounts against the drive's device. Each
 * public call asks List again, so First_Drive, Mount_Point and the door commands look at the
 * current first drive. Opening the door goes through Unmount_Disc, which tries desktop unmount
 * programs in turn and judges each one by reading the mount table again. Set_Roots points every
 * read of /proc and /dev at other folders.
 */
#include "platform/cd_drive/Cd_Drive.h"

#include "platform/core/Codec.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/cdrom.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Cd_Drive {

namespace {

// Set by Set_Roots; empty means the real /proc and /dev.
std::string g_proc_root, g_dev_root;

fs::path Proc_Root() { return g_proc_root.empty() ? fs::path("/proc") : fs::path(g_proc_root); }

fs::path Dev_Root() { return g_dev_root.empty() ? fs::path("/dev") : fs::path(g_dev_root); }

std::vector<std::string> Words(const std::string &text)
{
    std::istringstream in(text);
    // Splits at any whitespace, so the tab-separated names come out one per entry.
    return {std::istream_iterator<std::string>(in), {}};
}

// "drive name:\tsr1\tsr0": the kernel puts the drive registered last first.
std::vector<std::string> Names_From_Info()
{
    std::ifstream info(Proc_Root() / "sys/dev/cdrom/info");
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("drive name:"))
            return Words(line.substr(line.find(':') + 1));
    }
    return {};
}

std::vector<std::string> Names_From_Dev()
{
    std::vector<std::string> names;
    std::error_code error;
    // Any error ends the scan with the names found so far, so an unreadable /dev gives no drives.
    for (fs::directory_iterator it(Dev_Root(), error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("sr") && !it->is_directory(error))
            names.push_back(name);
    }
    return names;
}

// "sr2" before "sr10": the letters first, then the number.
bool Drive_Order(const std::string &a, const std::string &b)
{
    auto split = [](const std::string &name) {
        size_t digits = name.find_first_of("0123456789");
        std::string letters = name.substr(0, digits);
        std::string number = digits == std::string::npos ? "" : name.substr(digits);
        // Compares the letters, then the length of the number, then its digits, so a shorter
        // number sorts first: "sr2" (one digit) comes before "sr10" (two digits).
        return std::make_tuple(letters, number.size(), number);
    };
    return split(a) < split(b);
}

std::string First_Drive()
{
    std::vector<std::string> drives = List();
    return drives.empty() ? std::string() : drives.front();
}

// The kernel's door ioctls need a block device; opened without blocking, so an empty drive opens too.
bool Door_Command(unsigned long request)
{
    std::string drive = First_Drive();
    if (drive.empty())
        return false;
    // The device path from List is GBK and is converted for the system call.
    int fd = ::open(Codec::To_Utf8(drive).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // The S_ISBLK test keeps the ioctl from going to anything that is not a block device.
    bool ok = ::fstat(fd, &info) == 0 && S_ISBLK(info.st_mode) && ::ioctl(fd, request, 0) == 0;
    ::close(fd);
    return ok;
}

// /proc/mounts writes blanks, tabs, new lines and backslashes in names as \ and three octal digits.
std::string Unescape_Mount_Field(const std::string &field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "\040" becomes a blank
        // and "\134" a backslash; any other backslash is copied.
        bool octal = field[i] == '\\' && i + 3 < field.size() &&
                     std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                                 [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out += char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool Same_Device(const fs::path &a, const fs::path &b)
{
    struct stat first
    {
    }, second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    // Two block device nodes match when they name the same device number, so a link such as
    // /dev/cdrom matches /dev/sr0; other paths must be the same file.
    if (S_ISBLK(first.st_mode) && S_ISBLK(second.st_mode))
        return first.st_rdev == second.st_rdev;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

constexpr int unmount_time_limit_ms = 10000;

// Runs the program and waits; the message it wrote (standard error first), or why it did not run.
// Whether it worked is read from the mount table afterwards, not from its exit code.
std::string Run_Unmounter(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(unmount_time_limit_ms))
        return process.errorString().toStdString();
    // Closing its input lets a program that waits on standard input see the end instead of
    // hanging.
    process.closeWriteChannel();
    if (!process.waitForFinished(unmount_time_limit_ms)) {
        // A program still running after the limit is killed and reaped, so no process is left
        // behind.
        process.kill();
        process.waitForFinished();
        return program.toStdString() + ": no answer";
    }
    QByteArray message = process.readAllStandardError().trimmed();
    if (message.isEmpty())
        message = process.readAllStandardOutput().trimmed();
    // At most 1000 bytes of the message are kept.
    return message.left(1000).toStdString();
}

} // namespace

std::vector<std::string> List()
{
    std::vector<std::string> names = Names_From_Info();
    if (names.empty())
        names = Names_From_Dev();
    // Sorted even when taken from the info file, which lists the drive registered last first.
    std::sort(names.begin(), names.end(), Drive_Order);
    std::vector<std::string> drives;
    for (const std::string &name : names)
        drives.push_back(Codec::From_Utf8((Dev_Root() / name).string()));
    return drives;
}

bool Open_Door(std::string *error)
{
    // A drive with no mounted disc counts as unmounted here, so it goes straight to the door
    // command.
    if (!Unmount_Disc(error))
        return false;
    if (Door_Command(CDROMEJECT))
        return true;
    // The unmount succeeded, so a missing or refusing drive is reported with an empty error.
    if (error)
        error->clear();
    return false;
}

bool Unmount_Disc(std::string *error)
{
    std::string mount_point = Mount_Point();
    if (mount_point.empty())
        return true;
    QString device = QString::fromStdString(Codec::To_Utf8(First_Drive()));
    QString folder = QString::fromStdString(Codec::To_Utf8(mount_point));
    // udisksctl is given the block device and the other two the mount folder. The order matters,
    // because the first program that leaves the disc unmounted ends the search.
    const std::pair<const char *, QStringList> unmounters[] = {
        {"udisksctl", {"unmount", "--no-user-interaction", "-b", device}},
        {"gio", {"mount", "--unmount", folder}},
        {"umount", {folder}},
    };
    std::string why = "no program to unmount the disc was found";
    for (const auto &[name, arguments] : unmounters) {
        QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        std::string message = Run_Unmounter(program, arguments);
        // Success is judged from the mount table, not from the message: a program that printed an
        // error but unmounted the disc still counts.
        if (Mount_Point().empty())
            return true;
        // Each program that ran but left the disc mounted replaces the reason, so the last one's
        // message is reported.
        why = Codec::From_Utf8(message.empty() ? std::string(name) + " failed" : message);
    }
    if (error)
        *error = std::move(why);
    return false;
}

bool Close_Door() { return Door_Command(CDROMCLOSETRAY); }

std::string Mount_Point()
{
    std::string drive = First_Drive();
    if (drive.empty())
        return {};
    fs::path device = Codec::To_Utf8(drive);
    std::ifstream mounts(Proc_Root() / "mounts");
    for (std::string line; std::getline(mounts, line);) {
        std::vector<std::string> fields = Words(line);
        // Only first fields starting with '/' are device paths, so pseudo file systems such as
        // proc are skipped; the first matching line gives the mount point.
        if (fields.size() >= 2 && fields[0].starts_with('/') && Same_Device(Unescape_Mount_Field(fields[0]), device))
            return Codec::From_Utf8(Unescape_Mount_Field(fields[1]));
    }
    return {};
}

void Set_Roots(std::string_view proc_root, std::string_view dev_root)
{
    // Stored as given; an empty view restores the default root.
    g_proc_root = proc_root;
    g_dev_root = dev_root;
}

} // namespace Cd_Drive
