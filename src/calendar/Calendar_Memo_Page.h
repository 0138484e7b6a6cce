#pragma once

#include "calendar/Calendar_Widgets.h"

#include <QWidget>

#include <string>

class QDate;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The calendar's memo page: the dated memo list, the memo text with its date, hour and minute,
// and the memo music. Every change is written to the reminder files at once.
class Calendar_Memo_Page final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Memo_Page)

public:
    Calendar_Memo_Page();

    /** Reads the memo list and the music path (storing the default one). */
    void Load();
    /** The date a new memo takes (the calendar's selected date). */
    void Set_Date(const QDate &date);

Q_SIGNALS:
    void Back_Clicked();

private:
    std::string Memo_Text() const;
    std::string Memo_Key() const;
    void On_Add_Memo_Click();
    void On_Modify_Memo_Click();
    void On_Delete_Memo_Click();
    void On_Memo_List_Select();
    /** Changes the memo list as the file holds it now; true when saved. */
    bool Change_Memos(const std::function<std::string(Reminder_Files::List_Edit &)> &change);

    QLineEdit *编辑框_提示音乐;
    QPushButton *按钮_播放提示音乐2, *按钮_停止播放2, *按钮_提示音乐选择2;
    QListWidget *列表框_备忘录;
    Calendar_Controls::Shown_List m_memos;
    QPlainTextEdit *编辑框_备忘修改;
    QDateEdit *日期框_备忘录;
    QLineEdit *编辑框_闹铃小时1, *编辑框_闹铃分钟1;
    QPushButton *按钮_写日记4, *按钮_写日记5, *按钮_写日记6, *按钮_返回日历2;
};
