#include "sysutils/Registry_Backup_Work.h"

#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/registry_editor/Registry_Editor.h"
#include "platform/registry_editor/Scratch_Folder.h"

#include <atomic>

namespace {

std::atomic<bool> worker_running{false};

// The file path quoted: the temporary-files folder may hold blanks.
std::string Editor_Line(const char *switch_text, const std::string &path)
{
    return std::string("regedit ") + switch_text + " \"" + path + "\"";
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

void Backup(const std::string &archive_path, const Status &status)
{
    status(G("::: 开始备份注册表文件..."));
    Scratch_Folder scratch;
    const std::string scratch_file = scratch.File(Settings_File_Name);
    if (scratch.Made()) {
        if (!Registry_Editor::Run(Editor_Line("/e", scratch_file)))
            return; // the settings program cannot start: nothing is said
        status(G("::: 创建基础备份文件成功,正在压缩备份文件..."));
    }
    if (scratch.Made() && Archive::Compress(scratch_file, archive_path))
        Dialogs::Message_Box(G("已经成功压缩备份注册表文件!"), Dialogs::Ok, G("压缩备份成功"));
    else
        Dialogs::Message_Box(G("压缩备份注册表文件失败!"), Dialogs::Warning, G("压缩备份失败"));
    status(G("::: 注册表文件压缩备份完成!"));
}

void Restore(const std::string &archive_path, const Status &status)
{
    status(G("::: 开始解压恢复您的注册表..."));
    // Only the one expected file is unpacked, into a folder of the user's own.
    Scratch_Folder scratch;
    if (!scratch.Made() || !Archive::Extract_One(archive_path, Settings_File_Name, scratch.Path(), Largest_Settings_File)) {
        Dialogs::Message_Box(G("解压缩您的注册表备份文件失败,请检测备份文件是否正确!"), Dialogs::Warning,
                             G("解压缩注册表备份文件失败"));
        return;
    }
    status(G("::: 解压缩备份文件成功,正在恢复注册表..."));
    // Run is false when the settings program cannot start and when it refuses the file.
    if (Registry_Editor::Run(Editor_Line("/s", scratch.File(Settings_File_Name))))
        Dialogs::Message_Box(G("成功恢复您的注册表!"), Dialogs::Ok, G("恢复注册表成功"));
    else
        Dialogs::Message_Box(G("恢复注册表失败!"), Dialogs::Warning, G("恢复失败"));
    status(G("::: 完成注册表恢复!"));
}

} // namespace Registry_Backup_Work

