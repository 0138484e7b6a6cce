// The calendar window's controls (places as designed) and the wiring of their handlers.
#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Widgets.h"
#include "calendar/Calendar_Clock.h"
#include "calendar/Calendar_Month_View.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Creates a control with Controls::Make from the rectangle's x, y, width and height. The UTF-8
// caption is applied only to buttons, labels and line edits; a null caption leaves the text empty,
// and other types ignore the caption.
template <class T>
T *Make(QWidget *parent, const char *name, QRect place, const char *caption = nullptr)
{
    T *control = Controls::Make<T>(parent, name, place.x(), place.y(), place.width(), place.height());
    // if constexpr drops the setText call at compile time for types without it, such as QFrame or
    // QListWidget, so the template still compiles for them.
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel> || std::is_same_v<T, QLineEdit>) {
        if (caption)
            control->setText(QString::fromUtf8(caption));
    }
    return control;
}

using Calendar_Controls::Fill;

} // namespace

// Stacking follows creation order: the left column, then the month view, then the hidden pages
// above it. The title-bar buttons are raised at the end so no later control hides them.
void Calendar_Window::Build_Controls()
{
    setWindowTitle(QStringLiteral("日历"));
    Set_Skin(Pictures::Window_Skin(QSize(689, 445), QStringLiteral("日历")));
    Place_Title_Buttons({589, 4, 21, 21}, {616, 4, 21, 21});
    Build_Left_Column();
    Build_Month_View();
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

// A direct child of the window. It is created before the pages' frame, so the frame covers it
// whenever the frame is shown.
void Calendar_Window::Build_Month_View()
{
    m_month_view = new Calendar_Month_View(this);
}

void Calendar_Window::Build_Pages()
{
    外形框_背景遮掩 = Make<QFrame>(this, "外形框_背景遮掩", {265, 97, 407, 330});
    外形框_背景遮掩->setFrameShape(QFrame::StyledPanel);
    Fill(外形框_背景遮掩, Pictures::Body());
    外形框_背景遮掩->hide();
    选择夹_闹铃备忘录 = Make<QTabWidget>(外形框_背景遮掩, "选择夹_闹铃备忘录", {8, 3, 391, 339});
    选择夹_闹铃备忘录->tabBar()->hide(); // pages are chosen by the left column and the engine
    选择夹_闹铃备忘录->setDocumentMode(true);
    // Three empty tabs are added in this order, and each builder gets the widget at its index: 0
    // alarm, 1 memo, 2 reminder. Show_Page chooses a page by that index.
    const char *page_names[3] = {"闹铃设定", "备忘录", "提醒"};
    for (const char *name : page_names) {
        auto *page = new QWidget;
        选择夹_闹铃备忘录->addTab(page, QString::fromUtf8(name));
    }
    Build_Alarm_Page(选择夹_闹铃备忘录->widget(0));
    Build_Memo_Page(选择夹_闹铃备忘录->widget(1));
    Build_Reminder_Page(选择夹_闹铃备忘录->widget(2));
    标签_工具标题 = Make<QLabel>(this, "标签_工具标题", {320, 72, 295, 26});
    标签_工具标题->setAlignment(Qt::AlignCenter);
    标签_工具标题->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #2b6cb0;"));
    Fill(标签_工具标题, Pictures::Body());
    标签_工具标题->hide();
}

// Labels made here are not stored; only the controls that Connect_Pages wires or that handlers
// read are kept in members.
void Calendar_Window::Build_Alarm_Page(QWidget *page)
{
    选择框_是否闹铃提示一次 = Make<QCheckBox>(page, "选择框_是否闹铃提示一次", {2, 6, 152, 16}, "闹铃只提示一次");
    Make<QLabel>(page, "标签13", {0, 24, 55, 16}, "设置音乐:");
    编辑框_提示音乐2 = Make<QLineEdit>(page, "编辑框_提示音乐2", {55, 24, 216, 16});
    按钮_播放提示音乐 = Make<QPushButton>(page, "按钮_播放提示音乐", {275, 24, 23, 16}, "▶");
    按钮_停止播放 = Make<QPushButton>(page, "按钮_停止播放", {299, 24, 23, 16}, "■");
    按钮_提示音乐选择 = Make<QPushButton>(page, "按钮_提示音乐选择", {328, 24, 53, 16}, "...");
    // A change of selection here calls On_Alarm_List_Select, as wired in Connect_Pages.
    列表框_闹铃时间 = Make<QListWidget>(page, "列表框_闹铃时间", {2, 44, 380, 227});
    Make<QLabel>(page, "标签5", {1, 274, 35, 16}, "小时:");
    // This field and 编辑框_闹铃分钟 get the window as event filter in Connect_Pages; the memo page's
    // hour and minute fields do not.
    编辑框_闹铃小时 = Make<QLineEdit>(page, "编辑框_闹铃小时", {36, 274, 77, 16});
    Make<QLabel>(page, "标签6", {127, 274, 35, 16}, "分钟:");
    编辑框_闹铃分钟 = Make<QLineEdit>(page, "编辑框_闹铃分钟", {162, 274, 77, 16});
    按钮_修改 = Make<QPushButton>(page, "按钮_修改", {243, 273, 46, 17}, "修改");
    按钮_添加 = Make<QPushButton>(page, "按钮_添加", {290, 273, 46, 17}, "添加");
    按钮_删除 = Make<QPushButton>(page, "按钮_删除", {337, 273, 45, 17}, "删除");
    按钮_返回日历 = Make<QPushButton>(page, "按钮_返回日历", {1, 294, 60, 17}, "返回日历");
    Make<QLabel>(page, "标签3", {65, 294, 313, 17}, " 返回日历");
}

// Built like the alarm page, but with a note editor and a date field. The hour and minute fields
// start at "8" and "0", and the date shows as yyyy-MM-dd with a popup calendar.
void Calendar_Window::Build_Memo_Page(QWidget *page)
{
    Make<QLabel>(page, "标签12", {1, 10, 55, 16}, "设置音乐:");
    编辑框_提示音乐 = Make<QLineEdit>(page, "编辑框_提示音乐", {56, 10, 216, 16});
    按钮_播放提示音乐2 = Make<QPushButton>(page, "按钮_播放提示音乐2", {276, 10, 23, 16}, "▶");
    按钮_停止播放2 = Make<QPushButton>(page, "按钮_停止播放2", {300, 10, 23, 16}, "■");
    按钮_提示音乐选择2 = Make<QPushButton>(page, "按钮_提示音乐选择2", {329, 10, 53, 16}, "...");
    列表框_备忘录 = Make<QListWidget>(page, "列表框_备忘录", {2, 28, 380, 104});
    编辑框_备忘修改 = Make<QPlainTextEdit>(page, "编辑框_备忘修改", {2, 135, 380, 109});
    Make<QLabel>(page, "标签11", {1, 250, 34, 16}, "日期:");
    日期框_备忘录 = Make<QDateEdit>(page, "日期框_备忘录", {35, 249, 112, 18});
    日期框_备忘录->setCalendarPopup(true);
    日期框_备忘录->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Make<QLabel>(page, "标签8", {161, 250, 35, 16}, "小时:");
    编辑框_闹铃小时1 = Make<QLineEdit>(page, "编辑框_闹铃小时1", {196, 250, 65, 16}, "8");
    Make<QLabel>(page, "标签9", {281, 250, 35, 16}, "分钟:");
    编辑框_闹铃分钟1 = Make<QLineEdit>(page, "编辑框_闹铃分钟1", {316, 250, 66, 16}, "0");
    // These three sit where the alarm page's modify, add and delete buttons sit; Connect_Pages
    // wires them to On_Modify_Memo_Click, On_Add_Memo_Click and On_Delete_Memo_Click.
    按钮_写日记4 = Make<QPushButton>(page, "按钮_写日记4", {243, 273, 46, 17}, "修改");
    按钮_写日记5 = Make<QPushButton>(page, "按钮_写日记5", {290, 273, 46, 17}, "添加");
    按钮_写日记6 = Make<QPushButton>(page, "按钮_写日记6", {337, 273, 45, 17}, "删除");
    按钮_返回日历2 = Make<QPushButton>(page, "按钮_返回日历2", {1, 294, 60, 17}, "返回日历");
    Make<QLabel>(page, "标签10", {65, 294, 313, 17}, " 返回日历");
}

// The acknowledge button is a child of the picture label, so its place (40,152) is measured inside
// the picture.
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

// Must run after Build_Controls, because every connect reads a pointer that the builders set.
void Calendar_Window::Connect_Handlers()
{
    connect(按钮_写日记, &QPushButton::clicked, this, &Calendar_Window::On_Write_Diary_Click);
    connect(按钮_设定闹铃, &QPushButton::clicked, this, &Calendar_Window::On_Set_Alarm_Button_Click);
    connect(按钮_备忘录, &QPushButton::clicked, this, &Calendar_Window::On_Memo_Button_Click);
    connect(按钮_退出日历, &QPushButton::clicked, this, &Calendar_Window::Destroy);
    Connect_Pages();
}

// Music kind 0 is the alarm page's field (编辑框_提示音乐2) and kind 1 the memo page's (编辑框_提示音乐). Each
// text change saves that field at once with its kind, each choose button passes the field it
// fills, and both stop buttons share Stop_Music.
void Calendar_Window::Connect_Pages()
{
    connect(按钮_返回日历, &QPushButton::clicked, this, &Calendar_Window::On_Back_To_Calendar_Click);
    connect(按钮_返回日历2, &QPushButton::clicked, this, &Calendar_Window::On_Back_To_Calendar_Click);
    connect(按钮_返回日历3, &QPushButton::clicked, this, &Calendar_Window::On_Reminder_Ack_Click);
    connect(按钮_添加, &QPushButton::clicked, this, &Calendar_Window::On_Add_Alarm_Click);
    connect(按钮_修改, &QPushButton::clicked, this, &Calendar_Window::On_Modify_Alarm_Click);
    connect(按钮_删除, &QPushButton::clicked, this, &Calendar_Window::On_Delete_Alarm_Click);
    // itemSelectionChanged also fires when the selection changes from code, not only from clicks.
    connect(列表框_闹铃时间, &QListWidget::itemSelectionChanged, this, &Calendar_Window::On_Alarm_List_Select);
    connect(选择框_是否闹铃提示一次, &QCheckBox::clicked, this, &Calendar_Window::On_Ring_Once_Click);
    connect(编辑框_提示音乐2, &QLineEdit::textChanged, this, [this] { Save_Music_Field(0); });
    connect(编辑框_提示音乐, &QLineEdit::textChanged, this, [this] { Save_Music_Field(1); });
    connect(按钮_提示音乐选择, &QPushButton::clicked, this, [this] { On_Choose_Music_Click(编辑框_提示音乐2); });
    connect(按钮_提示音乐选择2, &QPushButton::clicked, this, [this] { On_Choose_Music_Click(编辑框_提示音乐); });
    connect(按钮_播放提示音乐, &QPushButton::clicked, this, [this] { Play_Reminder_Music(0); });
    connect(按钮_播放提示音乐2, &QPushButton::clicked, this, [this] { Play_Reminder_Music(1); });
    connect(按钮_停止播放, &QPushButton::clicked, this, &Calendar_Window::Stop_Music);
    connect(按钮_停止播放2, &QPushButton::clicked, this, &Calendar_Window::Stop_Music);
    connect(按钮_写日记5, &QPushButton::clicked, this, &Calendar_Window::On_Add_Memo_Click);
    connect(按钮_写日记4, &QPushButton::clicked, this, &Calendar_Window::On_Modify_Memo_Click);
    connect(按钮_写日记6, &QPushButton::clicked, this, &Calendar_Window::On_Delete_Memo_Click);
    connect(列表框_备忘录, &QListWidget::itemSelectionChanged, this, &Calendar_Window::On_Memo_List_Select);
    // With the filter installed, the window's eventFilter sees each event of the alarm hour and
    // minute fields before the field does.
    编辑框_闹铃小时->installEventFilter(this);
    编辑框_闹铃分钟->installEventFilter(this);
}
