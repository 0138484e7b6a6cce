#pragma once

#include "mail/Contact_List.h"

#include <QFrame>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The mail sender's pop-over contact list (外形框_联系人管理): contacts with check marks, kept in
// Email_List.xml. The window decides what "加入到收件人" and "取 消" do with the panel.
class Contact_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Contact_Panel)

public:
    explicit Contact_Panel(QWidget *parent = nullptr);

    /**
     * Fills the list from the file. A file that cannot be read is kept and never written; one that
     * is not exactly its contacts, or is too large, is renamed beside itself (the user told once),
     * and the list holds the contacts that could be read, written to a new file in its place.
     */
    void Load_Contact_List(const std::string &path);
    /**
     * Writes the list to the file when it differs from what the file holds; every flag "0" unless
     * keep_checks. A file another program changed since it was read is merged with this list first
     * (the user told); one that can no longer be read whole is not written. A write that fails is
     * told with the reason, unless the file already holds that list.
     */
    void Save_Contact_List(const std::string &path, bool keep_checks);

    /** The addresses of the checked contacts, in list order. */
    std::vector<std::string> Checked_Addresses() const;
    /** The panel's edit box, which takes the focus when the panel opens. */
    QLineEdit *Edit_Box() const { return 编辑框_收件人_编辑区域; }

Q_SIGNALS:
    void Add_Checked_To_Recipients_Clicked();
    void Cancel_Clicked();

private:
    void Build_Controls();
    void On_Add_Contact_Click();
    void On_Modify_Contact_Click();
    void On_Delete_Checked_Contacts_Click();
    void On_Delete_All_Contacts_Click();
    void On_Check_All_Contacts_Click();
    void On_Uncheck_All_Contacts_Click();
    void On_Invert_Contact_Checks_Click();
    void On_Contact_List_Select();

    void Tell_File_Not_Read(Contact_List::Load_Status status, const std::string &kept_as, const std::string &error);
    bool Write_List(const std::string &path, const std::string &text, std::string *error);
    void Show_Contacts(const std::vector<Contact> &contacts);
    bool Fits(const std::vector<Contact> &contacts);
    void Tell_Too_Large();
    void Add_Item(const Contact &contact);
    std::vector<Contact> Contacts() const;
    enum class Check_Change { Clear, Set, Invert };
    void Change_All_Checks(Check_Change change);

    bool m_file_kept = false;               // the file could not be read: it is left as it is
    File_Version m_version;                 // the file as it was read or last written
    std::vector<Contact> m_base;            // the contacts it held then
    std::optional<std::string> m_file_text; // what the file is known to hold
    QListWidget *选择列表框_收件人;
    QLineEdit *编辑框_收件人_编辑区域;
    QPushButton *按钮_收件人_添加;
    QPushButton *按钮_收件人_修改;
    QPushButton *按钮_收件人_全部选择;
    QPushButton *按钮_收件人_反向选择;
    QPushButton *按钮_收件人_全部取消;
    QPushButton *按钮_收件人_删除全部;
    QPushButton *按钮_收件人_删除选择项;
    QPushButton *按钮_加入收件人;
    QPushButton *按钮_取消;
    QLabel *标签_分割符;
};
