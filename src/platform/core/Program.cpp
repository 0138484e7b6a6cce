#include "platform/core/Program.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <mutex>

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

} // namespace

namespace Program {

std::string Directory()
{
    std::string set = Guarded(directory_override);
    if (!set.empty())
        return set;
    return Without_Trailing_Separator(QCoreApplication::applicationDirPath());
}

std::string File_Name()
{
    return Codec::From_Unicode(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

std::string Temp_Directory()
{
    std::string set = Guarded(temp_override);
    return set.empty() ? Without_Trailing_Separator(QDir::tempPath()) : set;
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

bool Split_Command_Line(std::string_view line, std::vector<std::string> &words)
{
    words.clear();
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
            else if (c == '\\' && i + 1 < line.size() && std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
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
    if (quote)
        return false;
    if (in_word)
        words.push_back(std::move(word));
    return true;
}

bool Run(std::string_view command_line, bool wait)
{
    std::vector<std::string> words;
    if (Files::Exists(command_line) && !Files::Is_Folder(command_line))
        words = {std::string(command_line)};
    else if (!Split_Command_Line(command_line, words) || words.empty())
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

void Process_Events()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Open_Through_Desktop(std::string_view path, std::string_view working_folder)
{
    // Absolute, so that a name starting with "-" cannot be read as an option.
    std::error_code error;
    std::filesystem::path native = std::filesystem::absolute(Files::Native_Path(path), error);
    if (error || native.empty())
        return false;
    QString file = QString::fromStdString(native.string());
    QString folder = Files::Is_Folder(working_folder)
                         ? QString::fromStdString(Files::Native_Path(working_folder).string())
                         : QString();
    QString xdg_open = QStandardPaths::findExecutable("xdg-open");
    if (!xdg_open.isEmpty() && QProcess::startDetached(xdg_open, {file}, folder))
        return true;
    QString gio = QStandardPaths::findExecutable("gio");
    return !gio.isEmpty() && QProcess::startDetached(gio, {"open", file}, folder);
}

} // namespace Program
