// Download: the store mail of a row retrieved, checked, and its file written whole.
#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "netdisk/Disk_File_List.h"
#include "netdisk/Disk_State.h"
#include "netdisk/Transfer_Overlay.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/mail/Pop3.h"

#include <QLabel>
#include <QProgressBar>

#include <thread>

namespace {

// The POP3 login's wait for a download, in milliseconds.
const long long Download_Timeout_Ms = 820'130;

} // namespace

// Does its work through Ui_Thread::Run. When end_transfer is set, the transfer overlay ends first
// and the status text is set after it.
void Net_Disk_Window::Show_Worker_Status(const Window_Ref &window, const std::string &text,
                                         bool end_transfer)
{
    Ui_Thread::Run(window, [&] {
        if (end_transfer)
            Of(window)->End_Transfer_Ui();
        Of(window)->Set_Status(text);
    });
}

// Takes the row's file name part, drops every character below 0x20, and gives "" for "." or "..".
// For example "a\tb.txt" becomes "ab.txt".
std::string Net_Disk_Window::Save_Name_For(std::string_view row_name)
{
    std::string name = Store_Mail::File_Name(row_name);
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return name == "." || name == ".." ? std::string() : name;
}

// Downloads one row only: a selection of more than one row gets a warning. The chosen save path
// goes to shared state, and a detached thread then retrieves the current row's mail number.
void Net_Disk_Window::On_Download_Button_Click()
{
    // Cleared first, so a cancel left over from an earlier download can't end this one.
    State().Download_Cancel = 0;
    if (文件显示区->selectedItems().size() > 1) {
        Dialogs::Message_Box(G("不能同时下载多项!"), Dialogs::Warning, G("提示"), this);
        return;
    }
    const QListWidgetItem *row = 文件显示区->currentItem();
    if (!row)
        return;
    Dialogs::File_Request request;
    request.save = true;
    request.title = G("请输入要保存的文件名");
    request.filter = G("所有文件(*.*)|*");
    request.file_name = Save_Name_For(Codec::From_Unicode(row->text()));
    if (!Dialogs::File_Dialog(request, this))
        return;
    State().Download_Path.Set(request.file_name);
    Begin_Transfer_Ui(G("正在下载网络U盘上的文件"), Transfer_Overlay::Download);
    std::thread(Download_File_Thread, Window_Ref(this), Disk_File_List::Mail_Number(row),
                Mail_State::Current_Account())
        .detach();
}

void Net_Disk_Window::On_Cancel_Download_Button_Click()
{
    State().Download_Cancel = 1;
    // A stalled line brings no next progress report: the session ends now, which stops the retrieve.
    Pop3::Close();
}

// Runs on the download thread for each POP3 progress report. Only reports of kind 3 are counted,
// and it always returns true. With size 2048 and 1024 bytes received, the bar shows 50 and the
// text "1K/2K". The percent is capped at 100, and a size of 0 keeps it at 0. The posted update
// captures its values by copy, since this thread carries on.
bool Net_Disk_Window::On_Download_Progress(Window_Ref window, long long size, int kind,
                                           long long bytes)
{
    if (kind != 3)
        return true;
    const long long received = State().Download_Received += bytes;
    const int percent = size > 0 ? int(std::min(100LL, received * 100 / size)) : 0;
    const std::string text = std::to_string(received / 1024) + "K/" + std::to_string(size / 1024) + "K";
    Ui_Thread::Post(window, [window, percent, text] {
        Of(window)->外型框_背景1->Download_Bar()->setValue(percent);
        Controls::Set_Caption(Of(window)->外型框_背景1->Download_Bytes(), text);
        Of(window)->外型框_背景1->Download_Bar()->repaint();
    });
    // A cancel that comes while data still flows closes the session from here as well.
    if (State().Download_Cancel != 0)
        Pop3::Close();
    return true;
}

// Logs in, finds the size for the progress bar and retrieves the mail. It then checks the mail is
// still a store mail with an attachment, writes that attachment to the saved path, and offers to
// open the file.
void Net_Disk_Window::Download_File_Thread(Window_Ref window, int mail_number,
                                           Current_Account_Values account)
{
    if (!Pop3::Login(account.pop3_server, account.pop3_port, account.login, account.password, Download_Timeout_Ms)) {
        // A cancel made during login is reported as a cancel, not as a connection failure.
        if (State().Download_Cancel != 0) {
            Show_Worker_Status(window, G(" ::: 您取消了网络U盘文件下载!"), true);
            return;
        }
        Show_Worker_Status(window, G(" ::: 连接邮件接收服务器失败! 请尝试点击[刷新]后重新下载(问题可能出在邮件服务器的设置)"),
                    true);
        return;
    }
    State().Download_Received = 0;
    Ui_Thread::Run(window, [&] { Of(window)->外型框_背景1->Download_Bar()->setValue(0); });
    Show_Worker_Status(window, G(" ::: 正在下载网络U盘文件到您的电脑!"), false);
    // The size comes from the last structure read. Otherwise a LIST for this one number is tried,
    // and its answer is used only when exactly one size comes back; failing that the size is 0 and
    // the bar stays at 0%.
    std::optional<long long> size = Disk_State::Mail_Size(mail_number);
    if (!size) { // uploaded since the last structure read: this session knows its size
        std::vector<long long> listed;
        int count = 0;
        if (Pop3::List_Sizes(mail_number, listed, count) && count == 1)
            size = listed.front();
    }
    Pop3::Set_Progress_Callback([window, size = size.value_or(0)](int kind, int, long long bytes) {
        return On_Download_Progress(window, size, kind, bytes);
    });
    std::optional<Pop3::Mail> mail = Pop3::Retrieve(mail_number);
    // The callback is cleared right after the retrieve so that it can't outlive this download.
    Pop3::Set_Progress_Callback({});
    // Cancel is tested before the retrieve's result, because closing the session on cancel also
    // makes the retrieve fail.
    if (State().Download_Cancel != 0) {
        Show_Worker_Status(window, G(" ::: 您取消了网络U盘文件下载!"), true);
        return;
    }
    if (!mail) {
        Show_Worker_Status(window, G(" ::: 网络U盘文件下载失败!出现意外中断! 错误信息:") + Pop3::Last_Error(), true);
        return;
    }
    // If the subject lacks the marker, the number now belongs to a different mail, since the
    // mailbox changed after the last structure read.
    if (!Store_Mail::Is_Store_Mail(mail->Subject)) {
        Show_Worker_Status(window,
                    G(" ::: 网络U盘文件下载失败!可能是邮件序号发生改变,请点击左边的[刷新],再下载改文件!"), true);
        return;
    }
    if (mail->Attachment_Count == 0) {
        Show_Worker_Status(window,
                    G(" ::: 不能成功下载文件! 文件中不具有真实文件或者U盘序号(邮件接收)号错误,您可以尝试[刷新]命令后下载!"),
                    true);
        return;
    }
    const std::string path = State().Download_Path.Get();
    // Only the first attachment is written; any others are ignored.
    const bool written = Files::Write_File(path, mail->Attachments.front().Data);
    // The retrieved mail is kept even when the write fails.
    Disk_State::Set_Download_Mail(std::move(*mail));
    if (!written) {
        Show_Worker_Status(window, G(" ::: 文件保存失败!请检查保存的位置是否可以写入!"), true);
        return;
    }
    // Asked from the worker thread with no parent window, before the final status line is set.
    const int answer = Dialogs::Message_Box(
        G("文件下载文件成功!您是否现在就打开此文件/程序?\r\n\r\n  * 选[是]将直接运行此程序\r\n  * 选[否]将不运行"),
        Dialogs::Yes_No, G("下载成功"));
    if (answer == Dialogs::Result_Yes)
        Desktop::Open_File(path);
    Show_Worker_Status(window, G(" ::: 下载远程文件成功!"), true);
}
