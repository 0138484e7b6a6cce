// The structure read: the mailbox's store mails become the file cache, the tree and the list.
#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "netdisk/Disk_State.h"
#include "netdisk/Transfer_Overlay.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/mail/Pop3.h"

#include <QProgressBar>
#include <QTreeWidget>

#include <thread>

namespace {

// The session waits this long for data before a command fails.
const long long Structure_Timeout_Ms = 180'000;

} // namespace

// Shows the structure overlay and reads the structure on a detached thread.
void Net_Disk_Window::On_Refresh_Button_Click()
{
    Begin_Transfer_Ui(G("正在取网络U盘的结构数据"), Transfer_Overlay::Structure);
    std::thread(Read_Structure_Thread, Window_Ref(this), Mail_State::Current_Account()).detach();
}

// Only raises the idle flag. The header loop tests it after each header and stops, and the tree
// and list are still filled from the headers read so far.
void Net_Disk_Window::On_Cancel_Structure_Button_Click()
{
    State().Structure_Idle = 1;
}

// Runs on a worker thread: log in, STAT and LIST, then walk every header. Store mails become file
// records, and the tree and list are rebuilt from them on the UI thread.
void Net_Disk_Window::Read_Structure_Thread(Window_Ref window, Current_Account_Values account)
{
    auto on_ui = [&window](auto work) { Ui_Thread::Run(window, [&] { work(*Of(window)); }); };
    if (!Pop3::Login(account.pop3_server, account.pop3_port, account.login, account.password, Structure_Timeout_Ms)) {
        Dialogs::Beep();
        Dialogs::Message_Box(G(" ! 连接不到远程邮件发送服务器!请检测您的网络连接或者您的邮箱发送服务器设置!"),
                             Dialogs::Warning, G("连接失败"));
        on_ui([](Net_Disk_Window &w) { w.End_Transfer_Ui(); });
        // Structure_Idle is set back to 1 on each way out of this thread.
        State().Structure_Idle = 1;
        return;
    }
    on_ui([](Net_Disk_Window &w) { w.Set_Status(G(" ::: 连接到服务器成功,正在组织提取网络U盘结构信息!")); });
    // Held at 0 while headers are read; a cancel sets it to 1, which ends the loop.
    State().Structure_Idle = 0;

    int count = 0;
    long long total = 0;
    const bool status_read = Pop3::Status(count, total);
    std::vector<long long> sizes;
    int listed = 0;
    // Asks for the whole mailbox's sizes (argument -1). The result isn't checked: sizes missing
    // from the list become 0 below.
    Pop3::List_Sizes(-1, sizes, listed);
    // The count and the cache are reset before STAT is judged, so a failed read leaves count 0 and
    // an empty cache.
    State().Mail_Count = status_read ? count : 0;
    Disk_State::Set_Mail_Sizes(sizes);
    Disk_State::Set_File_Cache({});
    if (!status_read) {
        Dialogs::Beep();
        on_ui([](Net_Disk_Window &w) {
            w.Come_To_Front();
            w.Set_Status(G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置!"));
            w.End_Transfer_Ui();
        });
        State().Structure_Idle = 1;
        return;
    }
    // Directories added by earlier reads are removed, then rebuilt from the new records below.
    on_ui([](Net_Disk_Window &w) { w.Remove_Added_Directories(); });

    std::vector<Disk_File_Record> records;
    int shown_percent = 0;
    // An empty mailbox counts as fully read without asking for any header.
    const bool read_through = count == 0 || Pop3::Get_Headers(1, count, [&](int n, std::optional<Pop3::Mail> header) {
        if (header && Store_Mail::Is_Store_Mail(header->Subject)) {
            // Mail n's size is sizes[n - 1]; a number past the end of the list gets 0.
            const long long size = size_t(n) <= sizes.size() ? sizes[size_t(n) - 1] : 0;
            records.push_back(Store_Mail::Record_From_Mail(*header, size, n));
        }
        // With 200 mails, header 3 gives 1%. The bar is posted only when the whole percent
        // changes, so a long mailbox doesn't post once per header.
        const int percent = int(100LL * n / count);
        if (percent != shown_percent) {
            shown_percent = percent;
            Ui_Thread::Post(window, [window, percent] { Of(window)->外型框_背景1->Structure_Bar()->setValue(percent); });
        }
        return State().Structure_Idle == 0;
    });
    // The error is taken right after the loop, before any other command can replace it.
    const std::string broken = read_through ? std::string() : Pop3::Last_Error();
    Disk_State::Set_File_Cache(records);

    on_ui([&](Net_Disk_Window &w) {
        for (const std::string &directory : Store_Mail::Directories(records))
            if (w.树型框_目录显示->findItems(Codec::To_Unicode(directory), Qt::MatchExactly).isEmpty())
                w.Add_Directory(directory);
        w.End_Transfer_Ui();
        // The first item is selected with signals blocked, and On_Dir_Tree_Select is then called
        // once by hand.
        if (w.树型框_目录显示->selectedItems().isEmpty()) {
            const QSignalBlocker quiet(w.树型框_目录显示); // a selection set here raises no event
            w.树型框_目录显示->setCurrentItem(w.树型框_目录显示->topLevelItem(0));
        }
        w.On_Dir_Tree_Select();
        w.Set_Status(read_through ? G(" ::: 获取网络U盘数据成功!")
                                  : G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:") + broken);
        w.Come_To_Front();
    });
    State().Structure_Idle = 1;
}
