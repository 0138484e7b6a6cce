#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Makes one mail account current, takes its password and opens the mail tool that
// Login_Target names. Opens the account manager as its non-modal child.
class Net_Disk_Login_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Net_Disk_Login_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Net_Disk_Login_Window(QWidget *parent = nullptr);

    /** The creation steps; also run again when the account manager closes. */
    void On_Window_Created() override;
    void Fill_Mailbox_Combo();
    void Load_Account_Record(int n);

protected:
    void On_Window_Destroy() override;
    void On_Minimise_Button_Click() override;

private:
    void Build_Controls();
    void On_Mailbox_Combo_Select();
    void On_Login_Button_Click();
    void On_Save_Password_Check_Click(bool checked);
    void On_Account_Manage_Button_Click();
    void On_Quit_Button_Click();
    void On_Minimize_Button_Click();

    QComboBox *组合框_邮箱选择;
    QLineEdit *编辑框_邮箱密码;
    QCheckBox *选择框_保存密码;
    QPushButton *按钮_登陆;
    QPushButton *按钮_退出登陆;
    QPushButton *按钮_帐号管理;
    QLabel *标签_U盘标题遮罩;

    Shell_Link::Opening m_opening;
};
