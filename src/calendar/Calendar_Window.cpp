// The calendar window: its left column, the month view, the clock, the pages over the month view
// and the reminder page.
#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Alarm_Page.h"
#include "calendar/Calendar_Clock.h"
#include "calendar/Calendar_Memo_Page.h"
#include "calendar/Calendar_Month_View.h"
#include "calendar/Calendar_Widgets.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/Windows.h"
#include "platform/sound/Sound.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using Calendar_Controls::Make;

using Calendar_Controls::Fill;

} // namespace

// Construction only builds and wires the controls; loading the pages' data, building the day
// buttons and starting the clock are left to On_Window_Created.
Calendar_Window::Calendar_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    Build_Controls();
    Connect_Handlers();
}

// Children created later stack above earlier ones, so the order is the left column, then the month
// view, then the hidden pages over it; the title-bar buttons are raised last so nothing built
// after them covers them.
void Calendar_Window::Build_Controls()
{
    setWindowTitle(QStringLiteral("日历"));
    Set_Skin(Pictures::Window_Skin(QSize(689, 445), QStringLiteral("日历")));
    Place_Title_Buttons({589, 4, 21, 21}, {616, 4, 21, 21});
    Build_Left_Column();
    m_month_view = new Calendar_Month_View(this);
    Build_Pages();
    Close_Button()->raise();
    Minimise_Button()->raise();
}

void Calendar_Window::Build_Left_Column()
{
    按钮_写日记 = Make<QPushButton>(this, "按钮_写日记", {38, 159, 96, 24}, "写日记");
    按钮_设定闹铃 = Make<QPushButton>(this, "按钮_设定闹铃", {134, 159, 96, 24}, "设定闹铃");
    按钮_备忘录 = Make<QPushButton>(this, "按钮_备忘录", {38, 182, 96, 24}, "备忘录");
    按钮_退出日历 = Make<QPushButton>(this, "按钮_退出日历", {134, 182, 96, 24}, "退出日历");
    m_clock = new Calendar_Clock(this);
}

void Calendar_Window::Build_Pages()
{
    // The frame covers the month view's area from (265,97) to (672,427) and starts hidden;
    // Show_Page shows, enables and raises it, and the back handlers hide and disable it again.
    外形框_背景遮掩 = Make<QFrame>(this, "外形框_背景遮掩", {265, 97, 407, 330});
    外形框_背景遮掩->setFrameShape(QFrame::StyledPanel);
    Fill(外形框_背景遮掩, Pictures::Body());
    外形框_背景遮掩->hide();
    // The tab index is the page: 0 alarm settings, 1 memos, 2 reminder, in the order of the addTab
    // calls below, which Show_Page callers rely on.
    选择夹_闹铃备忘录 = Make<QTabWidget>(外形框_背景遮掩, "选择夹_闹铃备忘录", {8, 3, 391, 339});
    选择夹_闹铃备忘录->tabBar()->hide(); // pages are chosen by the left column and the engine
    选择夹_闹铃备忘录->setDocumentMode(true);
    // The alarm page takes the month view, so Build_Controls must create m_month_view before
    // calling Build_Pages.
    m_alarm_page = new Calendar_Alarm_Page(m_month_view);
    m_memo_page = new Calendar_Memo_Page;
    auto *reminder_page = new QWidget;
    选择夹_闹铃备忘录->addTab(m_alarm_page, QStringLiteral("闹铃设定"));
    选择夹_闹铃备忘录->addTab(m_memo_page, QStringLiteral("备忘录"));
    选择夹_闹铃备忘录->addTab(reminder_page, QStringLiteral("提醒"));
    Build_Reminder_Page(reminder_page);
    标签_工具标题 = Make<QLabel>(this, "标签_工具标题", {320, 72, 295, 26});
    标签_工具标题->setAlignment(Qt::AlignCenter);
    标签_工具标题->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #2b6cb0;"));
    Fill(标签_工具标题, Pictures::Body());
    标签_工具标题->hide();
}

void Calendar_Window::Build_Reminder_Page(QWidget *page)
{
    图片框_闹铃 = Make<QLabel>(page, "图片框_闹铃", {71, 34, 240, 192});
    图片框_闹铃->setPixmap(Calendar_Pictures::Alarm_Clock(QSize(240, 192)));
    按钮_返回日历3 = Make<QPushButton>(图片框_闹铃, "按钮_返回日历3", {40, 152, 167, 24}, "好的! 我已经知道了!!!");
    标签_提醒说明 = Make<QLabel>(page, "标签_提醒说明", {1, 228, 387, 88});
    标签_提醒说明->setWordWrap(true);
    标签_提醒说明->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    标签_提醒说明->setTextFormat(Qt::PlainText); // a memo's text as typed, never markup
}

// Both pages' Back_Clicked signals share one handler; the reminder's button has its own because it
// must also drop always-on-top and stop the sound.
void Calendar_Window::Connect_Handlers()
{
    connect(按钮_写日记, &QPushButton::clicked, this, &Calendar_Window::On_Write_Diary_Click);
    connect(按钮_设定闹铃, &QPushButton::clicked, this, &Calendar_Window::On_Set_Alarm_Button_Click);
    connect(按钮_备忘录, &QPushButton::clicked, this, &Calendar_Window::On_Memo_Button_Click);
    connect(按钮_退出日历, &QPushButton::clicked, this, &Calendar_Window::Destroy);
    connect(m_alarm_page, &Calendar_Alarm_Page::Back_Clicked, this, &Calendar_Window::On_Back_To_Calendar_Click);
    connect(m_memo_page, &Calendar_Memo_Page::Back_Clicked, this, &Calendar_Window::On_Back_To_Calendar_Click);
    connect(按钮_返回日历3, &QPushButton::clicked, this, &Calendar_Window::On_Reminder_Ack_Click);
}

// Reuses the loaded window when Windows::Find returns one, else loads it; if loading also gives
// none, nothing is shown.
void Calendar_Window::Open(int kind, std::string_view memo_note)
{
    Calendar_Window *window = Windows::Find<Calendar_Window>();
    if (!window)
        window = Windows::Load<Calendar_Window>();
    if (window)
        window->Show_Mode(kind, memo_note);
}

// The pages load their data before the day buttons are built, and the clock starts last.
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
    Shell_Link::Close_Standard(m_opening);
}

void Calendar_Window::On_Write_Diary_Click()
{
    Set_Minimised(true);
    Shell_Link::Open_Tool(Shell_Link::Tool::Diary);
}

// Modes 1 and 2 open the alarm or memo page; 3 and 4 open page 2. For example, Show_Mode(4, note)
// gives the title "备忘录提醒", shows the note and plays music kind 1, while mode 3 clears and hides
// the note. Mode 0 and other values only bring the window forward.
void Calendar_Window::Show_Mode(int kind, std::string_view memo_note)
{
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
    Bring_To_Front();
    raise();
    activateWindow();
}

// The title is UTF-8 bytes whose length is passed explicitly, because a string_view need not end
// in a NUL.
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

void Calendar_Window::Play_Reminder_Music(int kind) { Calendar_Controls::Play_Reminder_Music(kind); }

void Calendar_Window::On_Set_Alarm_Button_Click() { Show_Page(0, "闹铃设定"); }

// Set_Date receives the month view's date, which is invalid when its fields name no date.
void Calendar_Window::On_Memo_Button_Click()
{
    选择夹_闹铃备忘录->setCurrentIndex(1);
    m_memo_page->Set_Date(Selected_Date());
    Show_Page(1, "备忘录");
}

// Undoes Show_Page. The tab widget keeps its index, so the next Show_Page must choose the page
// again.
void Calendar_Window::On_Back_To_Calendar_Click()
{
    外形框_背景遮掩->hide();
    外形框_背景遮掩->setEnabled(false);
    标签_工具标题->hide();
}

// Besides hiding the pages, it turns off always-on-top and stops the reminder sound that Show_Mode
// started.
void Calendar_Window::On_Reminder_Ack_Click()
{
    Set_Always_On_Top(false);
    标签_工具标题->hide();
    外形框_背景遮掩->hide();
    外形框_背景遮掩->setEnabled(false);
    Sound::Stop();
}

Day_Button *Calendar_Window::Day_Button_Of(int day) const { return m_month_view->Day_Button_Of(day); }

QDate Calendar_Window::Selected_Date() const { return m_month_view->Selected_Date(); }
