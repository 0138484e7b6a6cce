/*
 * Composes and batch-sends a mail: a subject, a recipient text split at ";", a body, attachments,
 * and a contact panel toggled over the right part of the window. On_Send_Click checks the form,
 * splits the recipients, builds a Mail_Send_Job from the current account and the boxes, connects
 * its signals and shows a waiting overlay. The job deletes itself on Ended, and edits to the
 * subject or body made meanwhile are forwarded to it through m_send_job. Only one send may run in
 * the process at a time. A window destroyed during a send leaves the job running, detached from
 * it.
 */
#include "mail/Mail_Sender_Window.h"

#include "common/Common.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "mail/Contact_List.h"
#include "mail/Contact_Panel.h"
#include "mail/Mail_Batch.h"
#include "mail/Mail_Send_Job.h"
#include "mail/Mail_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <limits>

namespace {

// The window's skin is drawn at 689 by 445; its shape is cut from a skin one pixel larger each
// way.
const QSize Window_Size(689, 445);
const QSize Shape_Size(690, 446);
// 8 × 1024 × 1024 = 8388608 bytes; a body file read past this is refused.
const size_t Max_Body_File_Bytes = 8 * 1024 * 1024;

QPixmap Send_Picture(bool hover)
{
    const QRect area(0, 0, 179, 40);
    return Pictures::Drawn(area.size(), [&area, hover](QPainter &painter) {
        painter.setPen(Pictures::Accent().darker(130));
        painter.setBrush(hover ? Pictures::Accent().lighter(125) : Pictures::Accent());
        // The half-pixel inset keeps the one-pixel outline inside the 179 by 40 picture.
        painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("发送邮件"));
    });
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption, QRect place)
{
    auto *button = Controls::Make<QPushButton>(parent, name, place.x(), place.y(), place.width(), place.height());
    button->setText(QString::fromUtf8(caption));
    return button;
}

void Caption(QWidget *parent, const char *text, int x, int y, int width)
{
    auto *label = Controls::Make<QLabel>(parent, "", x, y, width, 24);
    label->setText(QString::fromUtf8(text));
}

// The path is read from the bytes stored under Qt::UserRole by On_Add_Attachment_Click, not from
// the item's displayed Unicode text.
std::string Attachment_Path(const QListWidgetItem &item) { return item.data(Qt::UserRole).toByteArray().toStdString(); }

/** The first listed attachment that is no readable regular file, or "". */
std::string Unreadable_Attachment(const QListWidget &list)
{
    // Checks the items in list order and stops at the first path that fails.
    for (int i = 0; i < list.count(); ++i) {
        const std::string path = Attachment_Path(*list.item(i));
        if (!Files::Is_Readable_File(path))
            return path;
    }
    return {};
}

void Show_Login_Failure(QWidget *parent)
{
    Dialogs::Beep();
    Dialogs::Message_Box(G("连接邮件发送服务器失败!请检测您的登陆配置信息!"), Dialogs::Warning, G("连接失败!"), parent);
}

} // namespace

Mail_Sender_Window::Mail_Sender_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("邮件快发精灵"));
    Set_Skin(Pictures::Window_Skin(Window_Size, windowTitle()));
    Place_Title_Buttons(QRect(646, 4, 16, 16), QRect(666, 4, 16, 16));
    Build_Controls();
    Connect_Handlers();
}

void Mail_Sender_Window::Build_Controls()
{
    Caption(this, "邮件主题:", 20, 40, 70);
    编辑框_邮件主题 = Controls::Make<QLineEdit>(this, "编辑框_邮件主题", 90, 40, 579, 24);
    Caption(this, "收 件 人:", 20, 72, 70);
    编辑框_收件人 = Controls::Make<QLineEdit>(this, "编辑框_收件人", 90, 72, 509, 24);
    // A box cuts what is set or pasted beyond its length without a word: thousands of recipients
    // would lose their tail (the last one cut into another address).
    for (QLineEdit *box : {编辑框_邮件主题, 编辑框_收件人})
        box->setMaxLength(std::numeric_limits<int>::max());
    按钮_选择收件人 = Button(this, "按钮_选择收件人", "选择", QRect(609, 71, 60, 26));
    编辑框_邮件正文 = Controls::Make<QPlainTextEdit>(this, "编辑框_邮件正文", 20, 106, 460, 266);
    编辑框_邮件正文->document()->setDocumentMargin(5); // the text 5 pixels from the left edge
    按钮_清除正文内容 = Button(this, "按钮_清除正文内容", "新 建", QRect(20, 380, 80, 26));
    按钮_清除正文内容->setToolTip(QStringLiteral("清除当前邮件正文的所有内容!"));
    按钮_载入文件内容 = Button(this, "按钮_载入文件内容", "载 入", QRect(108, 380, 80, 26));
    按钮_载入文件内容->setToolTip(QStringLiteral("载入文件内容"));
    按钮_保存正文内容 = Button(this, "按钮_保存正文内容", "保 存", QRect(196, 380, 80, 26));
    按钮_保存正文内容->setToolTip(QStringLiteral("保存正文内容"));
    Build_Attachment_Controls();
    标签_说明 = Controls::Make<QLabel>(this, "标签_说明", 20, 414, 649, 22);
    标签_说明->setAttribute(Qt::WA_TranslucentBackground);

    // The overlay covers the body and attachment area until the send ends; its label is a child
    // centred 110 pixels down.
    图片框_发送等待 = Controls::Make<QLabel>(this, "图片框_发送等待", 20, 106, 649, 268);
    图片框_发送等待->setStyleSheet(QStringLiteral("background-color: rgba(238, 243, 250, 225);"));
    标签_发送等待 = Controls::Make<QLabel>(图片框_发送等待, "标签_发送等待", 0, 110, 649, 40);
    标签_发送等待->setText(QStringLiteral("邮件发送中..."));
    标签_发送等待->setAlignment(Qt::AlignCenter);
    标签_发送等待->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold; color: #2b6cb0;"));
    图片框_发送等待->hide();

    外形框_联系人管理 = new Contact_Panel(this);
    外形框_联系人管理->setGeometry(331, 98, 338, 298);
    时钟_关闭窗口调用.setObjectName(QStringLiteral("时钟_关闭窗口调用"));
}

void Mail_Sender_Window::Build_Attachment_Controls()
{
    Caption(this, "附件:", 490, 104, 60);
    列表框_附件显示 = Controls::Make<QListWidget>(this, "列表框_附件显示", 490, 128, 179, 174);
    按钮_添加附件 = Button(this, "按钮_添加附件", "添 加", QRect(490, 308, 85, 26));
    按钮_清除附件 = Button(this, "按钮_清除附件", "清 除", QRect(584, 308, 85, 26));
    图形按钮_发送邮件 = Controls::Make<Picture_Button>(this, "图形按钮_发送邮件", 490, 340, 179, 36);
    图形按钮_发送邮件->Set_Pictures(Send_Picture(false), Send_Picture(true));
}

void Mail_Sender_Window::Connect_Handlers()
{
    connect(图形按钮_发送邮件, &Picture_Button::clicked, this, &Mail_Sender_Window::On_Send_Click);
    connect(编辑框_邮件主题, &QLineEdit::textChanged, this, &Mail_Sender_Window::On_Mail_Text_Changed);
    connect(编辑框_邮件正文, &QPlainTextEdit::textChanged, this, &Mail_Sender_Window::On_Mail_Text_Changed);
    connect(&时钟_关闭窗口调用, &QTimer::timeout, this, &Mail_Sender_Window::On_Close_Timer);
    connect(按钮_添加附件, &QPushButton::clicked, this, &Mail_Sender_Window::On_Add_Attachment_Click);
    connect(按钮_清除附件, &QPushButton::clicked, this, &Mail_Sender_Window::On_Clear_Attachments_Click);
    connect(按钮_载入文件内容, &QPushButton::clicked, this, &Mail_Sender_Window::On_Load_Body_File_Click);
    connect(按钮_保存正文内容, &QPushButton::clicked, this, &Mail_Sender_Window::On_Save_Body_Click);
    connect(按钮_清除正文内容, &QPushButton::clicked, this, &Mail_Sender_Window::On_Clear_Body_Click);
    connect(按钮_选择收件人, &QPushButton::clicked, this, &Mail_Sender_Window::On_Choose_Recipients_Click);
    connect(外形框_联系人管理, &Contact_Panel::Cancel_Clicked, this, &Mail_Sender_Window::On_Choose_Recipients_Click);
    connect(外形框_联系人管理, &Contact_Panel::Add_Checked_To_Recipients_Clicked, this,
            &Mail_Sender_Window::On_Add_Checked_To_Recipients_Click);
    // Each pair gets a hover callback that calls the member function pointer on this window.
    for (const auto &hover : Hover_Handlers())
        Controls::On_Hover(hover.first, [this, handler = hover.second] { (this->*handler)(); });
}

void Mail_Sender_Window::On_Window_Created()
{
    Shape_From_Picture(this, Pictures::Window_Skin(Shape_Size, windowTitle()));
    // Adding the checked contacts fills the recipient box from the checks saved in the file and
    // saves the list, then toggles the panel. The two lines after it leave the panel hidden and
    // disabled whichever way the toggle went.
    外形框_联系人管理->Load_Contact_List(Contact_List::File_Path());
    On_Add_Checked_To_Recipients_Click();
    外形框_联系人管理->hide();
    外形框_联系人管理->setEnabled(false);
    Bring_To_Front();
}

void Mail_Sender_Window::On_Window_Destroy()
{
    if (m_send_job) { // the send goes on without its window, which no longer hears of it
        // Cutting the job off from this window stops its signals from reaching the window's slots.
        // Dropping the parent keeps the job from being deleted with the window; it still deletes
        // itself on Ended.
        m_send_job->disconnect(this);
        m_send_job->setParent(nullptr);
        connect(m_send_job, &Mail_Send_Job::Login_Failed, m_send_job, [] { Show_Login_Failure(nullptr); });
    }
    Shell_Link::Close_Standard(m_opening);
}

void Mail_Sender_Window::On_Close_Button_Click() { On_Close_Click(); }

void Mail_Sender_Window::On_Minimise_Button_Click() { On_Minimize_Click(); }

void Mail_Sender_Window::On_Close_Click() { Destroy(); }

void Mail_Sender_Window::On_Minimize_Click() { Set_Minimised(true); }

void Mail_Sender_Window::On_Close_Timer()
{
    // The timer fires only once: it is stopped before the window is destroyed.
    时钟_关闭窗口调用.stop();
    Destroy();
}

Mail_Sender_Window::Mail_Texts Mail_Sender_Window::Texts() const
{
    // The body is sent and saved with CRLF line breaks; the subject is used as typed.
    return {Controls::Caption(编辑框_邮件主题), Mail_Batch::With_Crlf(Controls::Caption(编辑框_邮件正文))};
}

void Mail_Sender_Window::Show_Waiting(bool on)
{
    图片框_发送等待->setVisible(on);
    // Raising the overlay keeps it above the body and attachment controls.
    if (on)
        图片框_发送等待->raise();
}

// ---- the send ----

bool Mail_Sender_Window::Is_Sending() { return Mail_Send_Job::Any_Running(); }

// The pieces of the last send, kept in the window after the job has been given a copy.
const std::vector<std::string> &Mail_Sender_Window::Recipient_List() const { return m_recipient_list; }

std::vector<std::string> Mail_Sender_Window::Attachment_Paths() const
{
    std::vector<std::string> paths;
    for (int i = 0; i < 列表框_附件显示->count(); ++i)
        paths.push_back(Attachment_Path(*列表框_附件显示->item(i)));
    return paths;
}

bool Mail_Sender_Window::Refuses_Send()
{
    // The checks run in this order and stop at the first failure. Any "@" anywhere passes the
    // recipient check, so "a@b;xyz" is accepted.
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
    // A visible overlay means this window is already sending; Any_Running also catches a send that
    // outlived a closed window.
    if (图片框_发送等待->isVisible() || Refuses_Send())
        return;
    if (Mail_Send_Job::Any_Running()) {
        Dialogs::Message_Box(G("上一次的邮件还在发送中, 请稍候再发送!"), Dialogs::Warning, G("邮件快发精灵"), this);
        return;
    }
    m_recipient_list = Mail_Batch::Split_Recipients(Controls::Caption(编辑框_收件人));
    const Mail_Texts texts = Texts();
    auto *job = new Mail_Send_Job(
        {Mail_State::Current_Account(), m_recipient_list, Attachment_Paths(), texts.subject, texts.body}, this);
    connect(job, &Mail_Send_Job::Login_Failed, this, &Mail_Sender_Window::On_Send_Login_Failed);
    connect(job, &Mail_Send_Job::Progress, this, &Mail_Sender_Window::On_Send_Progress);
    connect(job, &Mail_Send_Job::Finished, this, &Mail_Sender_Window::On_Send_Finished);
    connect(job, &Mail_Send_Job::Cancelled, this, &Mail_Sender_Window::On_Send_Cancelled);
    // The job deletes itself once its thread has ended and been joined.
    connect(job, &Mail_Send_Job::Ended, job, &QObject::deleteLater);
    Show_Waiting(true);
    // When no thread starts, Ended never comes, so the job is deleted here and the overlay hidden.
    if (!job->Start()) {
        delete job;
        Show_Waiting(false);
        Dialogs::Message_Box(G("系统资源不足, 邮件没有发送!"), Dialogs::Warning, G("邮件快发精灵"), this);
        return;
    }
    // m_send_job is set only after a successful start, so text edits reach only a running job.
    m_send_job = job;
}

// Each mail takes the subject and body as they are when it goes out.
void Mail_Sender_Window::On_Mail_Text_Changed()
{
    // Nothing is forwarded while no job has been stored.
    if (m_send_job) {
        Mail_Texts texts = Texts();
        m_send_job->Set_Texts(std::move(texts.subject), std::move(texts.body));
    }
}

void Mail_Sender_Window::On_Send_Login_Failed()
{
    // The box has no parent window.
    Show_Login_Failure(nullptr);
    Show_Waiting(false);
}

void Mail_Sender_Window::On_Send_Progress(int n, int i, int k)
{
    Controls::Set_Status_Text(Mail_Batch::Progress_Text(n, i, k), 标签_说明);
}

void Mail_Sender_Window::On_Send_Finished(int n, int k)
{
    Show_Waiting(false);
    // still and Is_Destroyed are checked after the box returns, so the close timer is set only on
    // a window that still exists and is not being destroyed; the window closes 200 ms later.
    const QPointer<Mail_Sender_Window> still(this);
    const int answer =
        Dialogs::Message_Box(Mail_Batch::Report_Text(n, k), Dialogs::Yes_No, G("是否关闭快递精灵?"), this);
    if (answer == Dialogs::Result_Yes && still && !still->Is_Destroyed())
        Controls::Set_Timer(时钟_关闭窗口调用, 200);
}

// Only quitting cancels a send: no box may hold it up.
void Mail_Sender_Window::On_Send_Cancelled()
{
    // The overlay is hidden and the cancel shown only in the status line.
    Show_Waiting(false);
    Controls::Set_Status_Text(G("邮件发送已取消。"), 标签_说明);
}

// ---- attachments and the body file ----

void Mail_Sender_Window::On_Add_Attachment_Click()
{
    Dialogs::File_Request request {false, G("请选择要添加到邮件的附件"), "", G("所有文件|*.*"), ""};
    if (!Dialogs::File_Dialog(request, this))
        return;
    // The item shows the path as Unicode and keeps the path's bytes under Qt::UserRole for the
    // send.
    auto *item = new QListWidgetItem(Codec::To_Unicode(request.file_name), 列表框_附件显示);
    item->setData(Qt::UserRole, QByteArray::fromStdString(request.file_name)); // the path's own bytes
}

void Mail_Sender_Window::On_Clear_Attachments_Click() { 列表框_附件显示->clear(); }

void Mail_Sender_Window::On_Load_Body_File_Click()
{
    Dialogs::File_Request request {false, G("请选择要载入到邮件正文的文件"), "",
                                   G("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), ""};
    if (!Dialogs::File_Dialog(request, this))
        return;
    // The file is read up to its first zero byte with an 8 MB cap; on success it replaces the
    // whole body.
    const Files::Text_Read file = Files::Read_Until_Zero(request.file_name, Max_Body_File_Bytes);
    if (file.too_long) {
        Dialogs::Message_Box(G("这个文件太大(正文超过 8 MB), 不能载入到邮件正文!"), Dialogs::Warning, G("载入失败"),
                             this);
        return;
    }
    Controls::Set_Caption(编辑框_邮件正文, file.text);
}

void Mail_Sender_Window::On_Save_Body_Click()
{
    Dialogs::File_Request request {true, G("请输入保存邮件正文的文件名"), "", G("文本文件(*.txt)|*.txt"), "txt"};
    // The body is saved with CRLF breaks, as it would be sent.
    if (Dialogs::File_Dialog(request, this))
        Files::Write_File(request.file_name, Texts().body);
}

void Mail_Sender_Window::On_Clear_Body_Click() { 编辑框_邮件正文->clear(); }

// ---- the contact panel ----

void Mail_Sender_Window::On_Choose_Recipients_Click()
{
    // The panel is disabled while hidden, so none of its controls take input. When shown, it is
    // raised above the body and its edit box gets the focus.
    if (外形框_联系人管理->isVisible()) {
        外形框_联系人管理->hide();
        外形框_联系人管理->setEnabled(false);
        return;
    }
    外形框_联系人管理->setEnabled(true);
    外形框_联系人管理->show();
    外形框_联系人管理->raise();
    外形框_联系人管理->Edit_Box()->setFocus();
}

void Mail_Sender_Window::On_Add_Checked_To_Recipients_Click()
{
    // For example, checked a@x and b@y give "a@x;b@y;", and dropping the last ";" leaves
    // "a@x;b@y". With nothing checked the recipient box keeps its text. The list is saved with its
    // checks kept, then the panel is toggled.
    std::string recipients;
    for (const std::string &address : 外形框_联系人管理->Checked_Addresses())
        recipients += address + ";";
    if (!recipients.empty())
        recipients.pop_back();
    if (!recipients.empty())
        Controls::Set_Caption(编辑框_收件人, recipients);
    外形框_联系人管理->Save_Contact_List(Contact_List::File_Path(), true);
    On_Choose_Recipients_Click();
}

// ---- hints ----

std::array<Mail_Sender_Window::Hover, 8> Mail_Sender_Window::Hover_Handlers() const
{
    // Eight pairs, one for each slot of the array. The body and the attachment list use their
    // viewports, the widgets the mouse is over inside a scroll area.
    return {{{按钮_选择收件人, &Mail_Sender_Window::On_Choose_Recipients_Hover},
             {编辑框_收件人, &Mail_Sender_Window::On_Recipients_Edit_Hover},
             {编辑框_邮件主题, &Mail_Sender_Window::On_Subject_Edit_Hover},
             {编辑框_邮件正文->viewport(), &Mail_Sender_Window::On_Body_Edit_Hover},
             {列表框_附件显示->viewport(), &Mail_Sender_Window::On_Attachment_List_Hover},
             {按钮_添加附件, &Mail_Sender_Window::On_Add_Attachment_Hover},
             {按钮_清除附件, &Mail_Sender_Window::On_Clear_Attachments_Hover},
             {图形按钮_发送邮件, &Mail_Sender_Window::On_Send_Button_Hover}}};
}

void Mail_Sender_Window::On_Choose_Recipients_Hover()
{
    Controls::Set_Status_Text(G("选择联系人! 支持批量选择收件人(可以选择任意多个)!"), 标签_说明);
}

void Mail_Sender_Window::On_Recipients_Edit_Hover()
{
    // The example addresses are appended without going through G.
    Controls::Set_Status_Text(G("这儿可以输入收件人的邮箱,发给多个人可以用 ; 分割! 如:") +
                                  "zhangsan@example.com;lisi@example.com ",
                              标签_说明);
}

void Mail_Sender_Window::On_Subject_Edit_Hover()
{
    Controls::Set_Status_Text(G("您可以在这儿输入发送邮件的主题!"), 标签_说明);
}

void Mail_Sender_Window::On_Body_Edit_Hover()
{
    Controls::Set_Status_Text(G("邮件编写区域! 编写邮件正文的地方!"), 标签_说明);
}

void Mail_Sender_Window::On_Attachment_List_Hover() { Controls::Set_Status_Text(G("邮箱发送携带的附件!"), 标签_说明); }

void Mail_Sender_Window::On_Add_Attachment_Hover() { Controls::Set_Status_Text(G("添加邮件附件!"), 标签_说明); }

void Mail_Sender_Window::On_Clear_Attachments_Hover() { Controls::Set_Status_Text(G("清除所有邮件附件!"), 标签_说明); }

void Mail_Sender_Window::On_Send_Button_Hover()
{
    Controls::Set_Status_Text(G("开始发送邮件! 支持多用户批量发送!"), 标签_说明);
}
