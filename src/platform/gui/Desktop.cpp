#include "platform/gui/Desktop.h"

#include "platform/core/Files.h"
#include "platform/gui/Ui_Thread.h"

#include <QDesktopServices>
#include <QUrl>

#include <mutex>

namespace Desktop {
namespace {

struct Script
{
    std::mutex mutex;
    bool enabled = false;
    std::vector<std::string> opened;
};

Script &The_Script()
{
    static Script script;
    return script;
}

} // namespace

bool Open_File(std::string_view path)
{
    if (!Files::Exists(path) || Files::Is_Folder(path))
        return false;
    {
        Script &script = The_Script();
        std::lock_guard lock(script.mutex);
        if (script.enabled) {
            script.opened.emplace_back(path);
            return true;
        }
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(Files::Native_Path(path).string()));
    bool opened = false;
    Ui_Thread::Run([&] { opened = QDesktopServices::openUrl(url); });
    return opened;
}

void Enable_Script(bool on)
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    script.enabled = on;
    script.opened.clear();
}

std::vector<std::string> Take_Opened()
{
    Script &script = The_Script();
    std::lock_guard lock(script.mutex);
    return std::exchange(script.opened, {});
}

} // namespace Desktop
