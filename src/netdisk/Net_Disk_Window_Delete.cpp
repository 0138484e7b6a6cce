// Delete: store mails deleted by number on the open POP3 session, rows hidden as they go.
#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "netdisk/Disk_File_List.h"
#include "netdisk/Disk_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/mail/Pop3.h"
#include "platform/mail/Smtp.h"

#include <QTreeWidget>

#include <thread>

namespace {

// The SMTP login's wait in milliseconds, 180'000 being three minutes.
const long long Reachability_Timeout_Ms = 180'000;
// When a whole directory is deleted, only top-level tree items at index 5 or later are removed, so
// the first five items stay in the tree even when emptied.
const int System_Directory_Count = 5;

} // namespace

// Nothing happens without a current row or a Yes. The selected mail numbers become the shared
// delete queue, and a detached thread deletes them.
void Net_Disk_Window::On_Delete_File_Button_Click()
{
    if (!文件显示区->currentItem())
        return;
    if (Dialogs::Message_Box(G("您真的要删除当前选择的文件吗?"), Dialogs::Yes_No, G("是否删除?"), this) !=
        Dialogs::Result_Yes)
        return;
    // The thread is handed its own copy of the queue, so later changes to State().Delete_Queue
    // don't reach a delete already running.
    State().Delete_Queue = 文件显示区->Selected_Mail_Numbers();
    State().Delete_Directory_Mode = 0;
    std::thread(Delete_Mails_Thread, Window_Ref(this), State().Delete_Queue, false, Mail_State::Current_Account())
        .detach();
}

// Queues every cached record whose trimmed directory equals the selected item's text, markers
// included, so the directory's own mails go along with its files.
void Net_Disk_Window::On_Delete_Dir_Button_Click()
{
    const QList<QTreeWidgetItem *> selected = 树型框_目录显示->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string directory = Codec::From_Unicode(selected.first()->text(0));
    if (Dialogs::Message_Box(G("您真的要删除 ") + directory + G(" 目录吗?"), Dialogs::Yes_No, G("是否删除?"), this) !=
        Dialogs::Result_Yes)
        return;
    State().Delete_Directory_Mode = 1;
    State().Delete_Queue.clear();
    for (const Disk_File_Record &record : Disk_State::File_Cache())
        if (Text::Trim(record.directory) == directory)
            State().Delete_Queue.push_back(record.mail_number);
    std::thread(Delete_Mails_Thread, Window_Ref(this), State().Delete_Queue, true, Mail_State::Current_Account())
        .detach();
}

// Runs on a worker thread. The tree and the list stay disabled for the whole run and are enabled
// again on each way out: a failed login, a failed delete, or the end of the queue.
void Net_Disk_Window::Delete_Mails_Thread(Window_Ref window, std::vector<int> queue, bool whole_directory,
                                          Current_Account_Values account)
{
    auto enable = [&window](bool on) {
        Ui_Thread::Run(window, [&] {
            Of(window)->树型框_目录显示->setEnabled(on);
            Of(window)->文件显示区->setEnabled(on);
        });
    };
    enable(false);
    if (!Smtp::Session().Login(account.smtp_server, account.smtp_port, account.login, account.password,
                               Reachability_Timeout_Ms)) {
        Show_Worker_Status(window, G(" ::: 连接不到远程服务器,请检测您的网络连接和连接帐号信息!"), false);
        enable(true);
        return;
    }
    Show_Worker_Status(window, G(" ::: 连接到服务器成功,正在删除您选择的文件!"), false);
    // Mails are deleted in queue order. The first failure stops the loop, leaving the rest
    // undeleted, while rows already deleted stay marked.
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!Pop3::Delete(queue[i])) {
            Show_Worker_Status(window,
                               G(" ::: 文件删除失败!出现意外中断! 错误信息:") + Pop3::Last_Error() +
                                   G(" 您可以尝试点击[刷新]后继续删除!"),
                               false);
            break;
        }
        // Marked before the list is redrawn, so the On_Dir_Tree_Select call below no longer shows
        // this row.
        Disk_State::Mark_Deleted(queue[i]);
        // Only the last mail of a whole-directory delete removes the tree item: with three queued
        // mails that is when i is 2.
        const bool last_of_directory = whole_directory && i + 1 == queue.size();
        Ui_Thread::Run(window, [&] {
            Of(window)->Set_Status(G(" ::: 文件删除成功!"));
            Of(window)->On_Dir_Tree_Select();
            if (!last_of_directory)
                return;
            QTreeWidget *tree = Of(window)->树型框_目录显示;
            const QList<QTreeWidgetItem *> selected = tree->selectedItems();
            if (!selected.isEmpty() && tree->indexOfTopLevelItem(selected.first()) >= System_Directory_Count)
                delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(selected.first()));
            State().Delete_Directory_Mode = 0;
            Of(window)->Set_Status(G(" ::: 目录成功被删除!"));
        });
        // With the window gone the mode is also reset here, outside the UI-side callback.
        if (last_of_directory && !window)
            State().Delete_Directory_Mode = 0;
    }
    enable(true);
}
