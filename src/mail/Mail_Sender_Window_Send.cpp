// The mail sender's send: validation on the UI thread, then one worker thread that logs in once
// and sends one mail per recipient, reporting through the UI thread.
#include "mail/Mail_Sender_Window.h"

#include "common/Common.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "mail/Mail_Batch.h"
#include "mail/Mail_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/mail/Smtp.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <atomic>
#include <system_error>
#include <thread>

namespace {

const long long Smtp_Timeout_Ms = 30000;

// One send at a time in the whole process: the SMTP connection and Recipient_List are shared,
// and a send goes on after its window is closed.
std::atomic<bool> g_send_running{false};

struct Running_Send
{
    Running_Send() { Shell_Link::Set_Mini_Window_Busy(true); }
    ~Running_Send()
    {
        Shell_Link::Set_Mini_Window_Busy(false);
        g_send_running = false;
    }
};

/** Runs work with the window on the UI thread while it is open; false when it is gone. */
template <class Work>
bool With_Window(const QPointer<Mail_Sender_Window> &window, Work work)
{
    bool open = false;
    Ui_Thread::Run([&] {
        if (window && !window->Is_Destroyed()) {
            open = true;
            work(*window);
        }
    });
    return open;
}

std::string Attachment_Path(const QListWidgetItem &item)
{
    return item.data(Qt::UserRole).toByteArray().toStdString();
}

/** The first listed attachment that is no readable regular file, or "". */
std::string Unreadable_Attachment(const QListWidget &list)
{
    for (int i = 0; i < list.count(); ++i) {
        const std::string path = Attachment_Path(*list.item(i));
        if (!Files::Is_Readable_File(path))
            return path;
    }
    return {};
}

} // namespace

bool Mail_Sender_Window::Is_Sending()
{
    return g_send_running;
}

// The library's one list is shared with the network disk, which empties it for its uploads:
// each send starts with exactly the files this window lists.
void Mail_Sender_Window::Give_Attachments_To_Smtp()
{
    Smtp::Clear_Attachments();
    for (int i = 0; i < 列表框_附件显示->count(); ++i)
        Smtp::Add_Attachment(Attachment_Path(*列表框_附件显示->item(i)));
}

bool Mail_Sender_Window::Refuses_Send()
{
    if (Text::Trim(Controls::Caption(编辑框_邮件主题)).empty()) {
        Dialogs::Beep();
        Dialogs::Message_Box(G("邮件主题不能为空!"), Dialogs::Warning, G("邮件主题为空"), this);
        return true;
    }
    if (Controls::Caption(编辑框_收件人).find('@') == std::string::npos) {
        Dialogs::Beep();
        Dialogs::Message_Box(G("邮件的收件人填写不正确!"), Dialogs::Warning, G("收件人填写不正确"), this);
        return true;
    }
    if (const std::string missing = Unreadable_Attachment(*列表框_附件显示); !missing.empty()) {
        Dialogs::Beep();
        Dialogs::Message_Box(G("附件 \"") + missing + G("\" 无法读取, 邮件没有发送! 请清除附件后重新添加。"),
                             Dialogs::Warning, G("附件无法读取"), this);
        return true;
    }
    return false;
}

void Mail_Sender_Window::On_Send_Click()
{
    if (图片框_发送等待->isVisible() || Refuses_Send())
        return;
    if (g_send_running.exchange(true)) {
        Dialogs::Message_Box(G("上一次的邮件还在发送中, 请稍候再发送!"), Dialogs::Warning, G("邮件快发精灵"), this);
        return;
    }
    State().Recipient_List = Mail_Batch::Split_Recipients(Controls::Caption(编辑框_收件人));
    Give_Attachments_To_Smtp();
    Show_Waiting(true);
    try {
        std::thread(&Mail_Sender_Window::Send_Mail_Thread, QPointer<Mail_Sender_Window>(this),
                    State().Recipient_List, Texts())
            .detach();
    } catch (const std::system_error &) {
        g_send_running = false;
        Show_Waiting(false);
        Dialogs::Message_Box(G("系统资源不足, 邮件没有发送!"), Dialogs::Warning, G("邮件快发精灵"), this);
    }
}

void Mail_Sender_Window::Send_Mail_Thread(QPointer<Mail_Sender_Window> window, std::vector<std::string> recipients,
                                          Mail_Texts texts)
{
    const Running_Send running;
    const Current_Account_Values account = Mail_State::Current_Account();
    if (!Smtp::Login(account.smtp_server, account.smtp_port, account.login, account.password, Smtp_Timeout_Ms)) {
        Dialogs::Beep();
        Dialogs::Message_Box(G("连接邮件发送服务器失败!请检测您的登陆配置信息!"), Dialogs::Warning, G("连接失败!"));
        With_Window(window, [](Mail_Sender_Window &open) { open.Show_Waiting(false); });
        return;
    }
    const int n = int(recipients.size());
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        // Each mail takes the subject and body as they are now; a closed window leaves the last ones.
        With_Window(window, [&](Mail_Sender_Window &open) { texts = open.Texts(); });
        if (Smtp::Send_Mail(texts.subject, texts.body, recipients[size_t(i - 1)], account.mailbox, account.mailbox)
                .empty())
            ++k;
        With_Window(window, [&](Mail_Sender_Window &open) {
            Controls::Set_Status_Text(Mail_Batch::Progress_Text(n, i, k), open.标签_说明);
        });
    }
    With_Window(window, [&](Mail_Sender_Window &open) {
        open.Show_Waiting(false);
        const QPointer<Mail_Sender_Window> still(&open);
        const int answer =
            Dialogs::Message_Box(Mail_Batch::Report_Text(n, k), Dialogs::Yes_No, G("是否关闭快递精灵?"), &open);
        if (answer == Dialogs::Result_Yes && still && !still->Is_Destroyed())
            Controls::Set_Timer(still->时钟_关闭窗口调用, 200);
    });
}
