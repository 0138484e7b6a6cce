#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include <string_view>

class Calendar_Alarm_Page;
class Calendar_Clock;
class Calendar_Month_View;
class Day_Button;
class Calendar_Memo_Page;
class QDate;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// The calendar: month view with lunar texts, alarm and memo pages, the reminder page and a clock.
// Exists at most once; the main window and the reminder engine load it and then call Show_Mode.
class Calendar_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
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

private:
    void Build_Controls();
    void Build_Left_Column();
    void Build_Pages();
    void Build_Reminder_Page(QWidget *page);
    void Connect_Handlers();
    void Show_Page(int page, std::string_view title_utf8);

    void On_Write_Diary_Click();
    void On_Set_Alarm_Button_Click();
    void On_Memo_Button_Click();
    void On_Back_To_Calendar_Click();
    void On_Reminder_Ack_Click();

    // Left column and clock
    QPushButton *按钮_写日记;
    QPushButton *按钮_设定闹铃;
    QPushButton *按钮_备忘录;
    QPushButton *按钮_退出日历;
    Calendar_Clock *m_clock; // 画板_时钟, 标签_时间显示 and the timer 时钟

    Calendar_Month_View *m_month_view;

    // Pages over the month view
    QFrame *外形框_背景遮掩;
    QTabWidget *选择夹_闹铃备忘录;
    QLabel *标签_工具标题;
    Calendar_Alarm_Page *m_alarm_page;
    Calendar_Memo_Page *m_memo_page;
    QLabel *图片框_闹铃;
    QPushButton *按钮_返回日历3;
    QLabel *标签_提醒说明;

    Shell_Link::Opening m_opening;
};
