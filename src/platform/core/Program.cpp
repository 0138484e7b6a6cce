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
#include <cerrno>
#include <filesystem>
#include <mutex>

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

/** The user's folder of the program's temporary folders: <tmp>/zanto-<uid>. */
fs::path Temp_Base()
{
    return Files::Native_Path(Without_Trailing_Separator(QDir::tempPath())) / ("zanto-" + std::to_string(::geteuid()));
}

/**
 * When <tmp>/zanto-<uid> is taken by someone else (or is a link, or open to others): a new folder
 * of this process's own, made once.
 */
std::string Fallback_Temp_Folder()
{
    static std::mutex mutex;
    static std::string made;
    std::lock_guard lock(mutex);
    if (made.empty()) {
        std::string pattern = (Temp_Base().string() + "-XXXXXX");
        if (::mkdtemp(pattern.data()))
            made = Files::From_Native(pattern);
    }
    return made;
}

} // namespace

namespace Program {

std::string Directory()
{
    std::string set = Guarded(directory_override);
    if (!set.empty())
        return set;
    return Without_Trailing_Separator(QCoreApplication::applicationDirPath());
}

std::string File_Name() { return Codec::From_Unicode(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }

std::string Temp_Directory()
{
    std::string set = Guarded(temp_override);
    if (!set.empty())
        return set;
    const fs::path base = Temp_Base(), own = base / std::to_string(::getpid());
    if (!Make_Private_Folder(base) || !Make_Private_Folder(own))
        return Fallback_Temp_Folder();
    static std::once_flag swept;
    std::call_once(swept, Remove_Temp_Leftovers);
    return Files::From_Native(own);
}

void Remove_Temp_Leftovers()
{
    const fs::path base = Temp_Base();
    if (!Is_Private_Folder(base))
        return; // not ours to clear
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.size() > 9 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code ignored;
        if (Files::Owner_Has_Ended(std::stol(name)))
            fs::remove_all(it->path(), ignored);
    }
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
