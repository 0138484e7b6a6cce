// Upload and directory creation: one store mail sent from the account to itself.
#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "netdisk/Disk_State.h"
#include "netdisk/Transfer_Overlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/mail/Smtp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTreeWidget>

#include <thread>

namespace {

// The uploads' SMTP session, shared by the window and its upload thread until the upload is a job
// of its own; never destroyed, so no exit handler runs into a transfer.
Smtp::Session &Upload_Session()
{
    // Allocated once and never deleted, so it lives until the process ends.
    static auto *session = new Smtp::Session;
    return *session;
}

const long long Upload_Timeout_Ms = 180'000;
const int Drop_Delay_Ms = 500;
// Send_Result holds this while a mail is being sent; the thread replaces it with its result, which
// is empty on success.
const char Sending[] = "A";

// The directory must match exactly; names are trimmed on both sides before they are compared.
bool Already_Listed(const std::string &directory, const std::string &name)
{
    const std::string trimmed = Text::Trim(name);
    for (const Disk_File_Record &record : Disk_State::File_Cache())
        if (record.directory == directory && Text::Trim(record.name) == trimmed)
            return true;
    return false;
}

} // namespace

void Net_Disk_Window::On_Upload_Button_Click()
{
    Dialogs::File_Request request;
    request.title = G("请选择要上传的文件");
    request.filter = G("所有文件(*.*)|*");
    if (!Dialogs::File_Dialog(request, this))
        return;
    Begin_Transfer_Ui(G("正在上传文件到网络U盘"), Transfer_Overlay::Upload);
    Upload_File(request.file_name);
}

// The overlay shows at once, while the path waits in shared state until the timer runs the upload
// 500 ms later.
void Net_Disk_Window::On_File_Dropped(const std::string &path)
{
    Begin_Transfer_Ui(G("正在上传文件到网络U盘"), Transfer_Overlay::Upload);
    State().Dropped_File.Set(path);
    Controls::Set_Timer(时钟_拖放延时调用, Drop_Delay_Ms);
}

void Net_Disk_Window::On_Drop_Delay_Timer()
{
    Controls::Set_Timer(时钟_拖放延时调用, 0);
    Upload_File(State().Dropped_File.Get());
}

// Adds a directory. The typed name is checked against each top-level item as typed, untrimmed. The
// new item is selected without raising a selection event, and a marker mail with an empty path is
// uploaded into it.
void Net_Disk_Window::On_Create_Dir_Button_Click()
{
    const std::optional<std::string> typed =
        Dialogs::Input_Box(G("请输入要创建的目录的名称:"), G("新建目录"), "", this);
    if (!typed || Text::Trim(*typed).empty())
        return;
    for (int i = 0; i < 树型框_目录显示->topLevelItemCount(); ++i)
        if (Codec::From_Unicode(树型框_目录显示->topLevelItem(i)->text(0)) == *typed) {
            Dialogs::Message_Box(G("创建失败:您输入的目录名已经存在!"), Dialogs::Warning, G("创建目录失败!"), this);
            return;
        }
    Add_Directory(*typed);
    Program::Process_Events();
    {
        const QSignalBlocker quiet(树型框_目录显示);
        树型框_目录显示->setCurrentItem(树型框_目录显示->topLevelItem(树型框_目录显示->topLevelItemCount() - 1));
    }
    Upload_File("");
}

// An empty path means a directory marker named "." with no attachment. A file already listed in
// the selected directory is refused. After the SMTP login, the send runs on a detached thread
// while this loop keeps events flowing until Send_Result no longer holds the sending sentinel.
void Net_Disk_Window::Upload_File(const std::string &path)
{
    const Window_Ref self(this);
    const bool marker = path.empty();
    Upload_Session().Clear_Attachments();
    State().Send_Result.Set(Sending);
    State().Send_Display_Name.Set(marker ? "." : Store_Mail::File_Name(path));
    const std::string name = State().Send_Display_Name.Get();
    if (!marker) {
        if (Already_Listed(Selected_Directory(), name)) {
            End_Transfer_Ui();
            Program::Process_Events();
            Dialogs::Message_Box(G("此文件已经存在,不能再次上传!"), Dialogs::Warning, G("文件已经存在!"), this);
            return;
        }
        Upload_Session().Add_Attachment(path);
    }
    Controls::Set_Caption(外型框_背景1->Upload_File_Text(), G("  当前上传的文件:") + name);
    Program::Process_Events();
    const Current_Account_Values account = Mail_State::Current_Account();
    if (!Upload_Session().Login(account.smtp_server, account.smtp_port, account.login, account.password,
                                Upload_Timeout_Ms)) {
        Dialogs::Beep();
        Set_Status(G("! 连接不到远程邮件发送服务器!请检测您的网络连接或者您的邮箱发送服务器设置!"));
        End_Transfer_Ui();
        On_Dir_Tree_Select();
        return;
    }
    Set_Status(G(" ::: 连接到服务器成功,正在上传文件!"));
    std::thread(Send_Store_Mail_Thread, self, account).detach();
    // Blocks until an event arrives. The task the thread posts at its end makes sure one comes
    // once the result is set.
    while (State().Send_Result.Get() == Sending)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The window may have been closed while the mail was sent; after that none of its members are
    // used.
    if (!self || Is_Destroyed())
        return; // closed through its menu while the mail went out
    End_Transfer_Ui();
    const std::string result = State().Send_Result.Get();
    if (result.empty()) {
        const long long size = marker ? 0 : std::max(0LL, Files::Size(path));
        // The record takes Mail_Count + 1 as its mail number: with 12 mails it gets 13. That
        // number is only a guess until the next structure read.
        Disk_State::Append_File({name, Selected_Directory(), size, State().Mail_Count + 1, Clock::Now()});
        if (marker) {
            Set_Status(G(" ::: 目录创建成功!"));
            Dialogs::Message_Box(G("成功创建目录到网络U盘!"), Dialogs::Ok, G("创建成功"), this);
        } else {
            Dialogs::Message_Box(
                G("文件上传到 网络U盘 成功!\r\n\r\n    ※注意:你只有点左边目录区的[刷新]后才可以删除刚才上传的文件,"
                  "\r\n因为邮件序列发生改变!"),
                Dialogs::Warning, G("上传成功"), this);
        }
        // The modal box can outlast the window, so it is tested again before the status is set.
        if (!self)
            return;
        Set_Status(G(" ::: 欢迎使用ZANTO,希望得到大家的支持! - 您的文件安心存放在自己的邮箱里"));
    } else {
        Dialogs::Message_Box(G("文件上传到 网络U盘 失败!\r\n失败信息:") + result, Dialogs::Warning, G("上传失败"),
                             this);
        if (!self)
            return;
    }
    On_Dir_Tree_Select();
}

// Reads the selected directory on the UI thread, then sends the store mail from the account to its
// own mailbox. The display name set by Upload_File is the file name.
void Net_Disk_Window::Send_Store_Mail_Thread(Window_Ref window, Current_Account_Values account)
{
    std::string directory;
    Ui_Thread::Run(window, [&] { directory = Of(window)->Selected_Directory(); });
    const std::string from = Store_Mail::From(State().Send_Display_Name.Get(), account.mailbox);
    const std::string result = Upload_Session().Send_Mail(Store_Mail::Subject(directory), Store_Mail::Body(),
                                                          account.mailbox, from, account.mailbox);
    State().Send_Result.Set(result);
    // An empty task whose only use is to wake the UI thread's wait.
    Ui_Thread::Run([] {}); // wakes the UI thread's waiting loop, whether the window is still there or not
}
