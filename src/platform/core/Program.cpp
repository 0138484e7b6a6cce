#include "platform/core/Program.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::mutex folders_mutex;
std::string directory_override;
std::string temp_override;
std::string config_override;

std::string Guarded(const std::string &value)
{
    std::lock_guard lock(folders_mutex);
    return value;
}

void Set_Guarded(std::string &target, std::string_view value)
{
    std::lock_guard lock(folders_mutex);
    target = std::string(value);
    while (target.size() > 1 && (target.back() == '/' || target.back() == '\\'))
        target.pop_back();
}

std::string Without_Trailing_Separator(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return Codec::From_Unicode(path);
}

/** A real folder (not a link) of this user's that no other user may enter. */
bool Is_Private_Folder(const fs::path &folder)
{
    struct stat st = {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

/** Makes the folder for the user alone, or takes the one there when it is private already. */
bool Make_Private_Folder(const fs::path &folder)
{
    return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && Is_Private_Folder(folder);
}

/** Where temporary folders go: $TMPDIR when it names a folder by its full path, else /tmp. */
fs::path Temp_Root()
{
    const char *set = std::getenv("TMPDIR");
    std::error_code ec;
    if (!set || set[0] != '/' || !fs::is_directory(set, ec))
        return "/tmp";
    std::string root = set;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

/** The name of the user's folder of the program's temporary folders, zanto-<uid>, in Temp_Root. */
std::string Base_Name() { return "zanto-" + std::to_string(::geteuid()); }

/** Whether name is that of a folder the program makes for a process: what mkdtemp gives for prefix. */
bool Is_Made_Name(const std::string &name, const std::string &prefix)
{
    const size_t random = 6;
    return name.size() == prefix.size() + random && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + long(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

/** Whether name is that of a process's folder in the user's folder: <pid>.XXXXXX. */
bool Is_Process_Folder_Name(const std::string &name)
{
    const size_t dot = name.find('.');
    return dot != std::string::npos && dot > 0 && dot <= 10 &&
           std::all_of(name.begin(), name.begin() + long(dot), [](char c) { return c >= '0' && c <= '9'; }) &&
           Is_Made_Name(name, name.substr(0, dot + 1));
}

/**
 * A folder of this process's own, made new (with rights for the user alone) and held locked for
 * as long as the process runs, in whichever process id namespace: a folder whose lock can be
 * taken belongs to no running process. Removed with everything in it when the process ends
 * through exit (not by a process forked from it).
 */
class Held_Folder
{
public:
    /** Makes the folder; Path() is empty when it could not be made. */
    explicit Held_Folder(const fs::path &prefix)
    {
        // A cleanup that took the lock between making and locking has removed the folder: again.
        for (int attempt = 0; attempt < 3 && m_path.empty(); ++attempt) {
            std::string pattern = prefix.string() + "XXXXXX";
            if (!::mkdtemp(pattern.data()))
                return;
            const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && Still_There(fd, pattern)) {
                m_fd = fd;
                m_path = pattern;
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ~Held_Folder()
    {
        std::error_code ignored;
        if (!m_path.empty() && ::getpid() == m_maker)
            fs::remove_all(m_path, ignored);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Held_Folder(const Held_Folder &) = delete;
    Held_Folder &operator=(const Held_Folder &) = delete;

    const fs::path &Path() const { return m_path; }
    /** Whether the folder is still the one made and locked (nobody removed or replaced it). */
    bool Intact() const { return !m_path.empty() && Still_There(m_fd, m_path) && Is_Private_Folder(m_path); }

private:
    static bool Still_There(int fd, const fs::path &path)
    {
        struct stat held, named;
        return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
               named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    }

    fs::path m_path;
    int m_fd = -1;
    const pid_t m_maker = ::getpid();
};

/** Removes the folder with everything in it unless a running process holds its lock. */
void Remove_Unless_Held(const fs::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    std::error_code ignored;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        fs::remove_all(folder, ignored);
    ::close(fd);
}

/**
 * The folder for this process's temporary files, decided anew on each call from $TMPDIR: the one
 * held in <tmp>/zanto-<uid> while that is the user's private folder, else a private folder of the
 * process's own directly in <tmp>; "" when neither can be made.
 */
std::string Process_Temp_Folder()
{
    static std::mutex mutex;
    static std::unique_ptr<Held_Folder> held;
    std::lock_guard lock(mutex);
    const fs::path root = Temp_Root(), base = root / Base_Name();
    const bool in_base = Make_Private_Folder(base);
    const fs::path prefix = in_base ? base / (std::to_string(::getpid()) + ".") : root / (Base_Name() + "-");
    if (!held || !held->Intact() || held->Path().parent_path() != prefix.parent_path()) {
        held.reset(); // what the process left in a folder it no longer uses goes with it
        held = std::make_unique<Held_Folder>(prefix);
    }
    return Files::From_Native(held->Path());
}

} // namespace

// Exported by every executable that links this library (its CMakeLists.txt): the one place that decides.
extern "C" __attribute__((visibility("default"))) void Zanto_Temp_Directory(std::string *folder)
{
    std::string set = Guarded(temp_override);
    if (!set.empty()) {
        *folder = set;
        return;
    }
    *folder = Process_Temp_Folder();
    static std::once_flag swept;
    if (!folder->empty())
        std::call_once(swept, Program::Remove_Temp_Leftovers);
}

namespace Program {

std::string Directory()
{
    std::string set = Guarded(directory_override);
    if (!set.empty())
        return set;
    return Without_Trailing_Separator(QCoreApplication::applicationDirPath());
}

std::string File_Name() { return Codec::From_Unicode(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

std::string Beside_Executable(std::string_view name)
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path file = executable.parent_path() / name;
    return std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
}

std::string Temp_Directory()
{
    // The program and each module it loads carry their own copy of this code: the executable's
    // copy decides for all of them, through the function it exports.
    using Decider = void (*)(std::string *);
    static const Decider decide = [] {
        void *exported = ::dlsym(RTLD_DEFAULT, "Zanto_Temp_Directory");
        return exported ? reinterpret_cast<Decider>(exported) : &Zanto_Temp_Directory;
    }();
    std::string folder;
    decide(&folder);
    return folder;
}

void Remove_Temp_Leftovers()
{
    const fs::path root = Temp_Root(), base = root / Base_Name();
    std::error_code ec;
    if (Is_Private_Folder(base)) // else not ours to clear
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // A folder named by the process id alone was made by an older version, which held no lock.
            const bool older_run = !name.empty() && name.size() <= 9 &&
                                   std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (older_run ? Files::Owner_Has_Ended(std::stol(name)) : Is_Process_Folder_Name(name))
                Remove_Unless_Held(it->path());
        }
    // The folders made directly in <tmp> while <tmp>/zanto-<uid> could not be used.
    ec.clear();
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (Is_Made_Name(it->path().filename().string(), Base_Name() + "-") && Is_Private_Folder(it->path()))
            Remove_Unless_Held(it->path());
}

std::string Config_Home()
{
    std::string set = Guarded(config_override);
    if (!set.empty())
        return set;
    return Without_Trailing_Separator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void Set_Directory(std::string_view folder) { Set_Guarded(directory_override, folder); }
void Set_Temp_Directory(std::string_view folder) { Set_Guarded(temp_override, folder); }
void Set_Config_Home(std::string_view folder) { Set_Guarded(config_override, folder); }

std::optional<std::vector<std::string>> Split_Command_Line(std::string_view line, std::string *error)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < line.size() &&
                     std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
                word += line[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            in_word = true;
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\' && i + 1 < line.size())
                word += line[++i];
            else
                word += c;
        }
    }
    if (quote) {
        if (error)
            *error = std::string("a ") + quote + " quote is left open";
        return std::nullopt;
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

bool Run(std::string_view command_line, bool wait)
{
    std::vector<std::string> words;
    if (Files::Exists(command_line) && !Files::Is_Folder(command_line))
        words = {std::string(command_line)};
    else
        words = Split_Command_Line(command_line).value_or(std::vector<std::string>());
    if (words.empty())
        return false;
    QString program = QString::fromStdString(Files::Native_Path(words[0]).string());
    QStringList arguments;
    for (size_t i = 1; i < words.size(); ++i)
        arguments << Codec::To_Unicode(words[i]);
    if (!wait)
        return QProcess::startDetached(program, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

void Process_Events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

long long Processor_Ms(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 13; ++i)
        fields >> field; // state to cmajflt
    long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    static const long ticks_per_second = sysconf(_SC_CLK_TCK);
    return (user + system) * 1000 / std::max(1L, ticks_per_second);
}

namespace {

/** The keys of a desktop entry file's [Desktop Entry] group. */
QHash<QString, QString> Entry_Keys(const QString &file)
{
    QHash<QString, QString> keys;
    QFile entry(file);
    if (entry.size() > 256 * 1024 || !entry.open(QIODevice::ReadOnly))
        return keys;
    bool in_entry = false;
    for (const QByteArray &raw : entry.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            in_entry = line == "[Desktop Entry]";
        else if (in_entry && line.contains('='))
            keys.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return keys;
}

/** Whether the desktop entry file lists one of the types and the program it runs is there. */
bool Entry_Takes(const QString &file, const QStringList &types)
{
    const QHash<QString, QString> keys = Entry_Keys(file);
    const QStringList listed = keys.value("MimeType").split(';', Qt::SkipEmptyParts);
    if (keys.value("Hidden") == "true" ||
        std::none_of(types.begin(), types.end(), [&](const QString &type) { return listed.contains(type); }))
        return false;
    QString program = keys.value("TryExec");
    if (program.isEmpty())
        program = keys.value("Exec").section(' ', 0, 0, QString::SectionSkipEmpty);
    if (program.isEmpty())
        return false;
    return QFileInfo(program).isAbsolute() ? QFileInfo(program).isExecutable()
                                           : !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

bool Has_Desktop_Viewer(std::string_view path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(Files::Native_Path(path).string()));
    QStringList types = type.aliases() << type.name();
    const int most_entries = 5000;
    int seen = 0;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext() && seen++ < most_entries)
            if (Entry_Takes(entries.next(), types))
                return true;
    }
    return false;
}

std::optional<Command> Desktop_Opener(std::string_view path, std::string_view working_folder)
{
    // Absolute, so that a name starting with "-" cannot be read as an option.
    std::error_code error;
    std::filesystem::path native = std::filesystem::absolute(Files::Native_Path(path), error);
    if (error || native.empty())
        return std::nullopt;
    const std::string folder = Files::Is_Folder(working_folder) ? Files::Native_Path(working_folder).string() : "";
    if (const QString xdg_open = QStandardPaths::findExecutable("xdg-open"); !xdg_open.isEmpty())
        return Command {xdg_open.toStdString(), {native.string()}, folder};
    if (const QString gio = QStandardPaths::findExecutable("gio"); !gio.isEmpty())
        return Command {gio.toStdString(), {"open", native.string()}, folder};
    return std::nullopt;
}

bool Open_Through_Desktop(std::string_view path, std::string_view working_folder)
{
    const std::optional<Command> opener = Desktop_Opener(path, working_folder);
    if (!opener)
        return false;
    QStringList arguments;
    for (const std::string &argument : opener->arguments)
        arguments << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(opener->program), arguments,
                                   QString::fromStdString(opener->folder));
}

} // namespace Program
