#pragma once

#include "platform/gui/Skinned_Window.h"

#include <QTimer>

#include <array>
#include <functional>
#include <string>
#include <string_view>

class Calendar_Clock;
class Day_Button;
class Calendar_Month_View;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The calendar: month view with lunar texts, alarm and memo pages, the reminder page and a clock.
// Exists at most once; the main window and the reminder engine load it and then call Show_Mode.
class Calendar_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Window)

public:
    enum Mode { Month_View = 0, Alarm_Page = 1, Memo_Page = 2, Alarm_Fired = 3, Memo_Fired = 4 };

    explicit Calendar_Window(QWidget *parent = nullptr);

    /** Loads the window when it is not loaded (non-modal, no parent), then Show_Mode. */
    static void Open(int kind, std::string_view memo_note = {});

    /** Puts the window into a mode and brings it to the front; memo_note is shown for mode 4. */
    void Show_Mode(int kind, std::string_view memo_note = {});
    /** Plays the alarm music (kind 0) or the memo music (other kinds) once. */
    void Play_Reminder_Music(int kind);

    /** The month view's day button whose tag is day (1..31). */
    Day_Button *Day_Button_Of(int day) const;
    /** The date of the month view's fields; invalid when they name no date. */
    QDate Selected_Date() const;

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build_Controls();
    void Build_Left_Column();
    void Build_Month_View();
    void Build_Pages();
    void Build_Alarm_Page(QWidget *page);
    void Build_Memo_Page(QWidget *page);
    void Build_Reminder_Page(QWidget *page);
    void Connect_Handlers();
    void Connect_Pages();

    void Save_List_File(QListWidget *list, int kind, std::string_view path);
    void Load_List_File(QListWidget *list, std::string_view path);
    void Show_Page(int page, std::string_view title_utf8);

    // Clock and window
    void On_Write_Diary_Click();
    void On_Minimise_Button_Click() override;

    // Alarm and memo pages
    void On_Set_Alarm_Button_Click();
    void On_Memo_Button_Click();
    void On_Back_To_Calendar_Click();
    bool Check_Hour_Minute(QLineEdit *hour, QLineEdit *minute, bool memo_page);
    void On_Add_Alarm_Click();
    void On_Modify_Alarm_Click();
    void On_Delete_Alarm_Click();
    void On_Alarm_List_Select();
    bool On_Time_Key_Down(QLineEdit *field, int key, int max);
    void On_Ring_Once_Click();
    void Save_Music_Field(int kind);
    void Stop_Music();
    void On_Choose_Music_Click(QLineEdit *field);
    std::string Memo_Text() const;
    std::string Memo_Key() const;
    void On_Add_Memo_Click();
    void On_Modify_Memo_Click();
    void On_Delete_Memo_Click();
    void On_Memo_List_Select();
    void On_Reminder_Ack_Click();

    // Left column and clock
    QPushButton *按钮_写日记;
    QPushButton *按钮_设定闹铃;
    QPushButton *按钮_备忘录;
    QPushButton *按钮_退出日历;
    Calendar_Clock *m_clock; // 画板_时钟, 标签_时间显示 and the timer 时钟

    Calendar_Month_View *m_month_view;

    // Pages
    QFrame *外形框_背景遮掩;
    QTabWidget *选择夹_闹铃备忘录;
    QLabel *标签_工具标题;
    QCheckBox *选择框_是否闹铃提示一次;
    QLineEdit *编辑框_提示音乐2;
    QPushButton *按钮_播放提示音乐, *按钮_停止播放, *按钮_提示音乐选择;
    QListWidget *列表框_闹铃时间;
    QLineEdit *编辑框_闹铃小时, *编辑框_闹铃分钟;
    QPushButton *按钮_修改, *按钮_添加, *按钮_删除, *按钮_返回日历;
    QLineEdit *编辑框_提示音乐;
    QPushButton *按钮_播放提示音乐2, *按钮_停止播放2, *按钮_提示音乐选择2;
    QListWidget *列表框_备忘录;
    QPlainTextEdit *编辑框_备忘修改;
    QDateEdit *日期框_备忘录;
    QLineEdit *编辑框_闹铃小时1, *编辑框_闹铃分钟1;
    QPushButton *按钮_写日记4, *按钮_写日记5, *按钮_写日记6, *按钮_返回日历2;
    QLabel *图片框_闹铃;
    QPushButton *按钮_返回日历3;
    QLabel *标签_提醒说明;
};
