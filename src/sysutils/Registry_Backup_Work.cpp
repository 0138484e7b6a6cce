#include "sysutils/Registry_Backup_Work.h"

#include "common/Process_State.h"
#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/registry_editor/Registry_Editor.h"
#include "platform/registry_editor/Scratch_Folder.h"
#include "sysutils/Registry_Backup_Window.h"

#include <atomic>

namespace {

std::atomic<bool> worker_running{false};

// The file path quoted: the temporary-files folder may hold blanks.
std::string Editor_Line(const char *switch_text, const std::string &path)
{
    return std::string("regedit ") + switch_text + " \"" + path + "\"";
}

// Exports the settings into the scratch folder and compresses them into the backup file; false
// when the settings program could not be started (then nothing is said).
bool Export_And_Compress(const QPointer<QObject> &window, void (*status)(const QPointer<QObject> &, std::string_view))
{
    Scratch_Folder scratch;
    const std::string scratch_file = scratch.File(Registry_Backup_Work::Settings_File_Name);
    if (scratch.Made()) {
        if (!Registry_Editor::Run(Editor_Line("/e", scratch_file)))
            return false;
        status(window, G("::: 创建基础备份文件成功,正在压缩备份文件..."));
    }
    if (scratch.Made() && Archive::Compress(scratch_file, State().Registry_Backup_File.Get()) >= 1)
        Dialogs::Message_Box(G("已经成功压缩备份注册表文件!"), Dialogs::Ok, G("压缩备份成功"));
    else
        Dialogs::Message_Box(G("压缩备份注册表文件失败!"), Dialogs::Warning, G("压缩备份失败"));
    return true;
}

} // namespace

namespace Registry_Backup_Work {

bool Running()
{
    return worker_running.load();
}

void Set_Running(bool running)
{
    worker_running.store(running);
}

} // namespace Registry_Backup_Work

void Registry_Backup_Window::Backup_Thread(QPointer<QObject> window)
{
    Begin_Work(window, Registry_Backup_Work::Unattended_Backup);
    Set_Status(window, G("::: 开始备份注册表文件..."));
    if (Export_And_Compress(window, &Registry_Backup_Window::Set_Status))
        Set_Status(window, G("::: 注册表文件压缩备份完成!"));
    End_Work(window, Registry_Backup_Work::Unattended_Backup);
}

void Registry_Backup_Window::Restore_Thread(QPointer<QObject> window)
{
    Begin_Work(window, Registry_Backup_Work::Unattended_Restore);
    Set_Status(window, G("::: 开始解压恢复您的注册表..."));
    {
        // Only the one expected file is unpacked, into a folder of the user's own.
        Scratch_Folder scratch;
        const bool extracted = scratch.Made() && Archive::Extract_One(State().Registry_Backup_File.Get(),
                                                                      Registry_Backup_Work::Settings_File_Name,
                                                                      scratch.Path(),
                                                                      Registry_Backup_Work::Largest_Settings_File) > 0;
        if (extracted) {
            Set_Status(window, G("::: 解压缩备份文件成功,正在恢复注册表..."));
            // Run is false when the settings program cannot start and when it refuses the file.
            if (Registry_Editor::Run(Editor_Line("/s", scratch.File(Registry_Backup_Work::Settings_File_Name))))
                Dialogs::Message_Box(G("成功恢复您的注册表!"), Dialogs::Ok, G("恢复注册表成功"));
            else
                Dialogs::Message_Box(G("恢复注册表失败!"), Dialogs::Warning, G("恢复失败"));
            Set_Status(window, G("::: 完成注册表恢复!"));
        } else {
            Dialogs::Message_Box(G("解压缩您的注册表备份文件失败,请检测备份文件是否正确!"), Dialogs::Warning,
                                 G("解压缩注册表备份文件失败"));
        }
    }
    End_Work(window, Registry_Backup_Work::Unattended_Restore);
}
