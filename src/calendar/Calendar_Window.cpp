#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Clock.h"
#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "calendar/Calendar_Month_View.h"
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
    Load_List_File(列表框_闹铃时间, Reminder_Files::Alarm_List_File());
    Load_List_File(列表框_备忘录, Reminder_Files::Memo_List_File());
    // Setting the fields runs their change handlers, which store the values (the first
    // creation thus writes the default music paths).
    编辑框_提示音乐2->setText(Codec::To_Unicode(Reminder_Files::Read_Music_Path(0)));
    编辑框_提示音乐->setText(Codec::To_Unicode(Reminder_Files::Read_Music_Path(1)));
    if (Reminder_Files::Read_Ring_Once())
        选择框_是否闹铃提示一次->setChecked(true);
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

void Calendar_Window::Save_List_File(QListWidget *list, int kind, std::string_view path)
{
    std::vector<std::string> bodies;
    for (int i = 0; i < list->count(); ++i)
        bodies.push_back(Codec::From_Unicode(list->item(i)->text()));
    Reminder_Files::Save_List_File(bodies, kind, path);
}

void Calendar_Window::Load_List_File(QListWidget *list, std::string_view path)
{
    list->clear();
    for (const std::string &body : Reminder_Files::Load_List_File(path))
        list->addItem(Codec::To_Unicode(body));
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
    std::string path = Reminder_Files::Read_Music_Path(kind);
    // A missing or unplayable file plays nothing; the reminder is shown all the same.
    if (Calendar_Logic::Is_Mp3_Path(path))
        Sound::Play_Mp3(path);
    else
        Sound::Play_Midi_Or_Wav(path);
}

void Calendar_Window::Stop_Music()
{
    Sound::Stop();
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

bool Calendar_Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == 编辑框_闹铃小时)
            return On_Time_Key_Down(编辑框_闹铃小时, key, 23);
        if (watched == 编辑框_闹铃分钟)
            return On_Time_Key_Down(编辑框_闹铃分钟, key, 59);
    }
    return Skinned_Window::eventFilter(watched, event);
}
