#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <string>
#include <utility>
#include <vector>

class Contact_Panel;
class Mail_Send_Job;
class Picture_Button;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// 邮件快发精灵: one mail (subject, text, attachments) sent to many recipients, one mail each, from
// the current account, by its send job; recipients typed or taken from the contact panel.
class Mail_Sender_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Mail_Sender_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Mail_Sender_Window(QWidget *parent = nullptr);

    /** Whether a send is running in the process (it goes on after its window closed). */
    static bool Is_Sending();

    /** The recipients of the last send, split as typed. */
    const std::vector<std::string> &Recipient_List() const;

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Close_Button_Click() override;
    void On_Minimise_Button_Click() override;

private:
    struct Mail_Texts
    {
        std::string subject;
        std::string body;
    };

    void Build_Controls();
    void Build_Attachment_Controls();
    void Connect_Handlers();
    /** A control that shows a hint under the mouse, with its hover handler. */
    using Hover = std::pair<QWidget *, void (Mail_Sender_Window::*)()>;
    std::array<Hover, 8> Hover_Handlers() const;

    void On_Send_Click();
    void On_Send_Login_Failed();
    void On_Send_Progress(int n, int i, int k);
    void On_Send_Finished(int n, int k);
    void On_Send_Cancelled();
    void On_Mail_Text_Changed();
    void On_Close_Timer();
    void On_Add_Attachment_Click();
    void On_Clear_Attachments_Click();
    void On_Load_Body_File_Click();
    void On_Save_Body_Click();
    void On_Clear_Body_Click();
    void On_Minimize_Click();
    void On_Close_Click();
    void On_Choose_Recipients_Click();
    void On_Add_Checked_To_Recipients_Click();

    void On_Choose_Recipients_Hover();
    void On_Recipients_Edit_Hover();
    void On_Subject_Edit_Hover();
    void On_Body_Edit_Hover();
    void On_Attachment_List_Hover();
    void On_Add_Attachment_Hover();
    void On_Clear_Attachments_Hover();
    void On_Send_Button_Hover();

    Mail_Texts Texts() const;
    void Show_Waiting(bool on);
    bool Refuses_Send();
    std::vector<std::string> Attachment_Paths() const;

    QLineEdit *编辑框_邮件主题;
    QLineEdit *编辑框_收件人;
    QPushButton *按钮_选择收件人;
    QPlainTextEdit *编辑框_邮件正文;
    QPushButton *按钮_清除正文内容;
    QPushButton *按钮_载入文件内容;
    QPushButton *按钮_保存正文内容;
    QListWidget *列表框_附件显示;
    QPushButton *按钮_添加附件;
    QPushButton *按钮_清除附件;
    Picture_Button *图形按钮_发送邮件;
    QLabel *标签_说明;
    QLabel *图片框_发送等待;
    QLabel *标签_发送等待;
    QTimer 时钟_关闭窗口调用;
    Contact_Panel *外形框_联系人管理;
    std::vector<std::string> m_recipient_list;
    QPointer<Mail_Send_Job> m_send_job;

    Shell_Link::Opening m_opening;
};
