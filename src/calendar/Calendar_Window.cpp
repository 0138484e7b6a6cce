#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Alarm_Page.h"
#include "calendar/Calendar_Clock.h"
#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "calendar/Calendar_Month_View.h"
#include "calendar/Calendar_Memo_Page.h"
#include "calendar/Reminder_Files.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/sound/Sound.h"
#include "platform/gui/Windows.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

Calendar_Window::Calendar_Window(QWidget *parent) : Skinned_Window(parent)
{
    Build_Controls();
    Connect_Handlers();
}

void Calendar_Window::Open(int kind, std::string_view memo_note)
{
    Calendar_Window *window = Windows::Find<Calendar_Window>();
    if (!window)
        window = Windows::Load<Calendar_Window>();
    if (window)
        window->Show_Mode(kind, memo_note);
}

void Calendar_Window::On_Window_Created()
{
    m_alarm_page->Load();
    m_memo_page->Load();
    m_month_view->Build_Day_Buttons();
    m_clock->Start();
}

void Calendar_Window::On_Window_Destroy()
{
    m_clock->Stop();
    Sound::Stop();
    Shell_Link::Close_Standard(State().Calendar_Opened_From_Menu);
}

void Calendar_Window::On_Write_Diary_Click()
{
    Set_Minimised(true);
    Shell_Link::Open_Tool(Shell_Link::Tool::Diary);
}

void Calendar_Window::On_Minimise_Button_Click()
{
    Set_Minimised(true);
}

void Calendar_Window::Show_Mode(int kind, std::string_view memo_note)
{
    Set_Minimised(true);
    if (kind == Alarm_Page)
        On_Set_Alarm_Button_Click();
    else if (kind == Memo_Page)
        On_Memo_Button_Click();
    if (kind == Alarm_Fired || kind == Memo_Fired) {
        bool memo = kind == Memo_Fired;
        Show_Page(2, memo ? "备忘录提醒" : "闹铃提醒");
        标签_提醒说明->setText(memo ? Codec::To_Unicode(memo_note) : QString());
        标签_提醒说明->setVisible(memo);
        Play_Reminder_Music(memo ? 1 : 0);
    }
    Set_Minimised(false);
    Set_Always_On_Top(true);
    Set_Always_On_Top(false);
    raise();
    activateWindow();
}

void Calendar_Window::Show_Page(int page, std::string_view title_utf8)
{
    选择夹_闹铃备忘录->setCurrentIndex(page);
    外形框_背景遮掩->setEnabled(true);
    外形框_背景遮掩->show();
    外形框_背景遮掩->raise();
    标签_工具标题->setText(QString::fromUtf8(title_utf8.data(), qsizetype(title_utf8.size())));
    标签_工具标题->show();
    标签_工具标题->raise();
}

void Calendar_Window::Play_Reminder_Music(int kind)
{
    Calendar_Controls::Play_Reminder_Music(kind);
}

void Calendar_Window::On_Set_Alarm_Button_Click()
{
    Show_Page(0, "闹铃设定");
}

void Calendar_Window::On_Memo_Button_Click()
{
    选择夹_闹铃备忘录->setCurrentIndex(1);
    m_memo_page->Set_Date(Selected_Date());
    Show_Page(1, "备忘录");
}

void Calendar_Window::On_Back_To_Calendar_Click()
{
    外形框_背景遮掩->hide();
    外形框_背景遮掩->setEnabled(false);
    标签_工具标题->hide();
}


void Calendar_Window::On_Reminder_Ack_Click()
{
    Set_Always_On_Top(false);
    标签_工具标题->hide();
    外形框_背景遮掩->hide();
    外形框_背景遮掩->setEnabled(false);
    Sound::Stop();
}

Day_Button *Calendar_Window::Day_Button_Of(int day) const
{
    return m_month_view->Day_Button_Of(day);
}

QDate Calendar_Window::Selected_Date() const
{
    return m_month_view->Selected_Date();
}

