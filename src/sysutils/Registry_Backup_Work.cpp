#include "sysutils/Registry_Backup_Work.h"

#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/registry_editor/Registry_Editor.h"
#include "platform/registry_editor/Scratch_Folder.h"

namespace {

// The file path quoted: the temporary-files folder may hold blanks.
std::string Editor_Line(const char *switch_text, const std::string &path)
{
    return std::string("regedit ") + switch_text + " \"" + path + "\"";
}

} // namespace

namespace Registry_Backup_Work {

Outcome Backup(const std::string &archive_path, const Status &status, const Cancelled &cancelled)
{
    status(G("::: 开始备份注册表文件..."));
    Scratch_Folder scratch;
    const std::string scratch_file = scratch.File(Settings_File_Name);
    if (scratch.Made()) {
        if (cancelled())
            return Outcome::Cancelled;
        if (!Registry_Editor::Run(Editor_Line("/e", scratch_file), cancelled))
            return Outcome::Editor_Not_Started;
        if (cancelled()) // the export may have been ended half-way
            return Outcome::Cancelled;
        status(G("::: 创建基础备份文件成功,正在压缩备份文件..."));
    }
    if (cancelled())
        return Outcome::Cancelled;
    // The archive is replaced whole or not at all.
    if (scratch.Made() && Archive::Compress(scratch_file, archive_path))
        return Outcome::Compressed;
    return Outcome::Not_Compressed;
}

Outcome Restore(const std::string &archive_path, const Status &status, const Cancelled &cancelled)
{
    status(G("::: 开始解压恢复您的注册表..."));
    // Only the one expected file is unpacked, into a folder of the user's own.
    Scratch_Folder scratch;
    if (cancelled())
        return Outcome::Cancelled;
    if (!scratch.Made() ||
        !Archive::Extract_One(archive_path, Settings_File_Name, scratch.Path(), Largest_Settings_File))
        return Outcome::Not_Extracted;
    status(G("::: 解压缩备份文件成功,正在恢复注册表..."));
    if (cancelled())
        return Outcome::Cancelled;
    // Run is false when the settings program cannot start and when it refuses the file.
    if (Registry_Editor::Run(Editor_Line("/s", scratch.File(Settings_File_Name)), cancelled))
        return Outcome::Restored;
    return cancelled() ? Outcome::Cancelled : Outcome::Not_Restored;
}

Report Report_Of(Outcome outcome)
{
    const char *const backed_up = "::: 注册表文件压缩备份完成!";
    const char *const restored = "::: 完成注册表恢复!";
    switch (outcome) {
    case Outcome::Compressed:
        return {"已经成功压缩备份注册表文件!", "压缩备份成功", Dialogs::Ok, backed_up};
    case Outcome::Not_Compressed:
        return {"压缩备份注册表文件失败!", "压缩备份失败", Dialogs::Warning, backed_up};
    case Outcome::Not_Extracted:
        return {"解压缩您的注册表备份文件失败,请检测备份文件是否正确!", "解压缩注册表备份文件失败", Dialogs::Warning,
                nullptr};
    case Outcome::Restored:
        return {"成功恢复您的注册表!", "恢复注册表成功", Dialogs::Ok, restored};
    case Outcome::Not_Restored:
        return {"恢复注册表失败!", "恢复失败", Dialogs::Warning, restored};
    case Outcome::Editor_Not_Started:
    case Outcome::Cancelled:
        break;
    }
    return {nullptr, nullptr, Dialogs::Ok, nullptr};
}

} // namespace Registry_Backup_Work
