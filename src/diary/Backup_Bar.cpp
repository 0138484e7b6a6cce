/*
 * Builds the backup bar and wires its buttons. The menu button toggles the Backup_Panel, and each
 * of the panel's four extent buttons asks for a target file, then calls Backup_Diaries with that
 * extent and the shown_day callback's day. The restore button asks for a backup file, then asks
 * whether to keep the existing diaries, then runs leave_page before extracting. Failures are shown
 * in warning boxes.
 */
#include "diary/Backup_Bar.h"

#include "diary/Backup_Panel.h"
#include "diary/Diary_Backup.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QPushButton>

namespace {

Dialogs::File_Request Backup_File_Request(bool save, const char *title)
{
    Dialogs::File_Request request;
    request.save = save;
    request.title = G(title);
    request.filter = G("日记备份文件(*.DBAK)|*.DBAK");
    request.extension = "DBAK";
    return request;
}

const char *Restore_Failure_Text(Diary_Backup::Restore_Result result)
{
    switch (result) {
    case Diary_Backup::Restore_Result::Day_Too_Large:
        return "备份文件中有超过 8 MB 的日记文件,无法还原。原有的日记没有改动。";
    case Diary_Backup::Restore_Result::No_Days:
        return "备份文件中没有可以还原的日记。原有的日记没有改动。";
    case Diary_Backup::Restore_Result::Not_Written:
        return "日记无法写入日记库,还原没有完成。";
    // Every other failing result is reported as an unreadable archive; Restored never reaches here
    // because the caller checks for it first.
    default:
        return "无法完整读取这个日记备份文件。原有的日记没有改动。";
    }
}

} // namespace

Backup_Bar::Backup_Bar(QWidget *window, std::function<QDate()> shown_day, std::function<bool()> leave_page)
    : QFrame(window)
    , m_shown_day(std::move(shown_day))
    , m_leave_page(std::move(leave_page))
{
    setObjectName(QStringLiteral("外形框_背景2"));
    setGeometry(26, 439, 205, 18);
    按钮_备份菜单 = Controls::Make_Captioned<QPushButton>(this, "按钮_备份菜单", 1, 1, 100, 16, "备份日记");
    按钮_还原 = Controls::Make_Captioned<QPushButton>(this, "按钮_还原", 102, 1, 102, 16, "还原日记");
    // The panel is a child of the window, not of the bar, so it can appear above the bar's
    // 18-pixel-high frame instead of being clipped to it.
    菜单_日记备份 = new Backup_Panel(window);

    connect(按钮_备份菜单, &QPushButton::clicked, this, &Backup_Bar::On_Backup_Menu_Click);
    // Modes 1 to 4 are the panel's day, month, year and all buttons. Each lambda captures its own
    // mode by value.
    for (int mode = 1; mode <= 4; ++mode)
        connect(菜单_日记备份->Button(mode), &QPushButton::clicked, this, [this, mode] { On_Backup_Click(mode); });
    connect(菜单_日记备份->Cancel_Button(), &QPushButton::clicked, this, &Backup_Bar::Hide_Backup_Panel);
    connect(按钮_还原, &QPushButton::clicked, this, &Backup_Bar::On_Restore_Click);
}

void Backup_Bar::On_Backup_Menu_Click() { 菜单_日记备份->setVisible(!菜单_日记备份->isVisible()); }

void Backup_Bar::Hide_Backup_Panel() { 菜单_日记备份->hide(); }

void Backup_Bar::On_Backup_Click(int mode)
{
    // The panel is hidden before the file dialog opens, even when the dialog is then cancelled.
    Hide_Backup_Panel();
    Dialogs::File_Request request = Backup_File_Request(true, "请输入要保存日记备份的文件名");
    if (!Dialogs::File_Dialog(request, window()))
        return;
    std::string error;
    // Backup_Diaries fills error on failure, and its text is appended to the warning.
    if (!Diary_Backup::Backup_Diaries(mode, m_shown_day(), request.file_name, &error))
        Dialogs::Message_Box(G("日记备份失败,没有生成备份文件。原因:") + error, Dialogs::Warning, G("备份日记"),
                             window());
}

void Backup_Bar::On_Restore_Click()
{
    Dialogs::File_Request request = Backup_File_Request(false, "请选择要还原的日记备份文件");
    if (!Dialogs::File_Dialog(request, window()))
        return;
    int answer = Dialogs::Message_Box(G("是否保存日记库中已经编写的原始日记?"), Dialogs::Yes_No_Cancel,
                                      G("保存原始日记?"), window());
    // Cancel, or any answer other than yes or no, stops the restore. leave_page runs only once the
    // file and the answer are chosen, and a false from it stops the restore before the diary
    // changes.
    if ((answer != Dialogs::Result_Yes && answer != Dialogs::Result_No) || !m_leave_page())
        return;
    Diary_Backup::Restore_Result result = Diary_Backup::Extract_Backup_Archive(
        request.file_name,
        answer == Dialogs::Result_Yes ? Diary_Backup::Restore::Keep_Diaries : Diary_Backup::Restore::Replace_Diaries);
    // The signal is sent whatever the result, because an incomplete restore may already have
    // changed the diary folder.
    Q_EMIT Restored();
    if (result != Diary_Backup::Restore_Result::Restored)
        Dialogs::Message_Box(G(Restore_Failure_Text(result)), Dialogs::Warning, G("还原日记"), window());
}
