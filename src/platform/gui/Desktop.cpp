#include "platform/gui/Desktop.h"

#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <mutex>
#include <utility>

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
    if (!Files::Exists(path) || Files::Is_Folder(path) || !Program::Has_Desktop_Viewer(path))
        return false;
    {
        Script &script = The_Script();
        std::lock_guard lock(script.mutex);
        if (script.enabled) {
            script.opened.emplace_back(path);
            return true;
        }
    }
    return Program::Open_Through_Desktop(path, "");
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
