#pragma once

#include "platform/gui/Runtime_Window.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Adds, changes and deletes the mail accounts of the account table. Opened modal from the main
// menu, or non-modal as the login window's child; its close refreshes the login window.
class Mail_Account_Window final : public Runtime_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Mail_Account_Window)

public:
    explicit Mail_Account_Window(QWidget *parent = nullptr);

    void Fill_Account_Tree();
    void Load_Account_Record(int n);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void On_Account_Tree_Select();
    void On_Mailbox_Edit_Changed();
    void On_New_Account_Click();
    void On_Add_Account_Click();
    void Show_Not_Saved();
    /** The six boxes' texts in field order. */
    std::vector<std::string> Box_Values() const;
    /** Shows why and returns true when a value is longer than its field holds. */
    bool Refuses_Too_Long(const std::vector<std::string> &values);
    void On_Modify_Account_Click();
    void On_Delete_Account_Click();
    void On_Exit_Click();
    void Set_Modify_Mode(bool modify);
    int Selected_Index() const;

    QLabel *标签_主标题;
    QTreeWidget *树型框_邮箱选择;
    QPushButton *按钮_添加帐号;
    QPushButton *按钮_删除帐号;
    QLineEdit *编辑框_邮箱输入;
    QLineEdit *编辑框_登陆帐号;
    QLineEdit *编辑框_发送服务器;
    QLineEdit *编辑框_发送端口;
    QLineEdit *编辑框_接收服务器;
    QLineEdit *编辑框_接收端口;
    QPushButton *按钮_帐号_添加;
    QPushButton *按钮_帐号_修改;
    QPushButton *按钮_帐号_退出;

    int m_loaded_record = 0; // the record the boxes show: Modify replaces this one
    int m_select_after_fill = 0;
};
