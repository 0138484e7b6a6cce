/*
 * Builds the alarm page's controls and keeps the list widget in step with the alarm list file.
 * Every add, change and delete goes through Change_Alarms, which edits the file's current records
 * with a lambda that returns an error message or "" on success. Rows are picked out again by their
 * record text and its occurrence number, so identical alarms can be told apart. The hour and
 * minute fields step with the up and down keys through this page's event filter, using the month
 * view's stepping. The ring-once checkbox is written at each click and turned back when the write
 * fails.
 */
#include "calendar/Calendar_Alarm_Page.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Month_View.h"
#include "calendar/Calendar_Widgets.h"
#include "calendar/Reminder_Files.h"
#include "platform/core/Codec.h"
#include "platform/sound/Sound.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Calendar_Controls;

Calendar_Alarm_Page::Calendar_Alarm_Page(Calendar_Month_View *month_view)
    : m_month_view(month_view)
{
    选择框_是否闹铃提示一次 = Make<QCheckBox>(this, "选择框_是否闹铃提示一次", {2, 6, 152, 16}, "闹铃只提示一次");
    Make<QLabel>(this, "标签13", {0, 24, 55, 16}, "设置音乐:");
    编辑框_提示音乐2 = Make<QLineEdit>(this, "编辑框_提示音乐2", {55, 24, 216, 16});
    按钮_播放提示音乐 = Make<QPushButton>(this, "按钮_播放提示音乐", {275, 24, 23, 16}, "▶");
    按钮_停止播放 = Make<QPushButton>(this, "按钮_停止播放", {299, 24, 23, 16}, "■");
    按钮_提示音乐选择 = Make<QPushButton>(this, "按钮_提示音乐选择", {328, 24, 53, 16}, "...");
    列表框_闹铃时间 = Make<QListWidget>(this, "列表框_闹铃时间", {2, 44, 380, 227});
    // Ties the list widget to the Shown_List that loading, selection and changes use.
    m_alarms.list = 列表框_闹铃时间;
    Make<QLabel>(this, "标签5", {1, 274, 35, 16}, "小时:");
    编辑框_闹铃小时 = Make<QLineEdit>(this, "编辑框_闹铃小时", {36, 274, 77, 16});
    Make<QLabel>(this, "标签6", {127, 274, 35, 16}, "分钟:");
    编辑框_闹铃分钟 = Make<QLineEdit>(this, "编辑框_闹铃分钟", {162, 274, 77, 16});
    按钮_修改 = Make<QPushButton>(this, "按钮_修改", {243, 273, 46, 17}, "修改");
    按钮_添加 = Make<QPushButton>(this, "按钮_添加", {290, 273, 46, 17}, "添加");
    按钮_删除 = Make<QPushButton>(this, "按钮_删除", {337, 273, 45, 17}, "删除");
    按钮_返回日历 = Make<QPushButton>(this, "按钮_返回日历", {1, 294, 60, 17}, "返回日历");
    Make<QLabel>(this, "标签3", {65, 294, 313, 17}, " 返回日历");

    connect(按钮_返回日历, &QPushButton::clicked, this, &Calendar_Alarm_Page::Back_Clicked);
    connect(按钮_添加, &QPushButton::clicked, this, &Calendar_Alarm_Page::On_Add_Alarm_Click);
    connect(按钮_修改, &QPushButton::clicked, this, &Calendar_Alarm_Page::On_Modify_Alarm_Click);
    connect(按钮_删除, &QPushButton::clicked, this, &Calendar_Alarm_Page::On_Delete_Alarm_Click);
    connect(列表框_闹铃时间, &QListWidget::itemSelectionChanged, this, &Calendar_Alarm_Page::On_Alarm_List_Select);
    connect(选择框_是否闹铃提示一次, &QCheckBox::clicked, this, &Calendar_Alarm_Page::On_Ring_Once_Click);
    // Music slot 0 belongs to alarms; the memo page uses slot 1.
    Store_Music_Path_Changes(编辑框_提示音乐2, 0, this);
    connect(按钮_提示音乐选择, &QPushButton::clicked, this, [this] { Choose_Music(编辑框_提示音乐2, window()); });
    connect(按钮_播放提示音乐, &QPushButton::clicked, this, [] { Play_Reminder_Music(0); });
    connect(按钮_停止播放, &QPushButton::clicked, this, [] { Sound::Stop(); });
    // The filter is what makes the up and down keys step these two fields.
    编辑框_闹铃小时->installEventFilter(this);
    编辑框_闹铃分钟->installEventFilter(this);
}

void Calendar_Alarm_Page::Load()
{
    Load_List_File(m_alarms, Reminder_Files::Alarm_List_File());
    // Setting the field runs its change handler, which stores the value (the first creation
    // thus writes the default music path).
    Show_Music_Path(编辑框_提示音乐2, 0);
    // Only a stored true changes the box; otherwise it keeps its unchecked default.
    if (Reminder_Files::Read_Ring_Once())
        选择框_是否闹铃提示一次->setChecked(true);
}

bool Calendar_Alarm_Page::Change_Alarms(const std::function<std::string(Reminder_Files::List_Edit &)> &change)
{
    return Change_List(Reminder_Files::Alarm_List_File(), G("闹铃"), m_alarms, change, window());
}

std::string Calendar_Alarm_Page::New_Alarm_Record() const
{
    // The body is two digits each side of a colon with "%t" after it, so fields "7" and "5" give
    // "07:05%t".
    return Calendar_Logic::Alarm_Body(Text_Of(编辑框_闹铃小时), Text_Of(编辑框_闹铃分钟)) + "%t";
}

void Calendar_Alarm_Page::On_Add_Alarm_Click()
{
    // A bad hour or minute stops here, before the file is read or touched.
    if (!Check_Hour_Minute(编辑框_闹铃小时, 编辑框_闹铃分钟, false, window()))
        return;
    const std::string record = New_Alarm_Record();
    // Returning "" from the lambda means the edit is kept; a non-empty string is the failure
    // message.
    Change_Alarms([&](Reminder_Files::List_Edit &edit) {
        edit.Append(record);
        return std::string();
    });
}

void Calendar_Alarm_Page::On_Modify_Alarm_Click()
{
    // The selected row is taken first; with no selection nothing else is checked.
    const std::optional<Row_Record> row = Selected_Record(m_alarms);
    if (!row || !Check_Hour_Minute(编辑框_闹铃小时, 编辑框_闹铃分钟, false, window()))
        return;
    const std::string record = New_Alarm_Record();
    Change_Alarms([&](Reminder_Files::List_Edit &edit) {
        // Find matches the record text and which occurrence of it the row was, so of two "07:05%t"
        // rows the second one edits the second copy. It gives a negative index when the file no
        // longer holds that copy, for example after another change.
        const int at = edit.Find(row->record, row->occurrence);
        if (at < 0)
            return Entry_Gone(G("闹铃"));
        edit.Replace(at, record);
        return std::string();
    });
}

void Calendar_Alarm_Page::On_Delete_Alarm_Click()
{
    const std::optional<Row_Record> row = Selected_Record(m_alarms);
    if (!row)
        return;
    Change_Alarms([&](Reminder_Files::List_Edit &edit) {
        const int at = edit.Find(row->record, row->occurrence);
        if (at < 0)
            return Entry_Gone(G("闹铃"));
        edit.Remove(at);
        return std::string();
    });
}

void Calendar_Alarm_Page::On_Alarm_List_Select()
{
    // The text is split at its first colon: "07:30" puts "07" in the hour field and "30" in the
    // minute field. Empty text or text without a colon leaves both fields as they are.
    std::string body = Selected_Text(列表框_闹铃时间);
    size_t colon = body.find(':');
    if (body.empty() || colon == std::string::npos)
        return;
    编辑框_闹铃小时->setText(Codec::To_Unicode(body.substr(0, colon)));
    编辑框_闹铃分钟->setText(Codec::To_Unicode(body.substr(colon + 1)));
}

bool Calendar_Alarm_Page::On_Time_Key_Down(QLineEdit *field, int key, int max)
{
    // Other keys return false so the line edit still handles them normally.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // Up adds one and Down subtracts one, with the field's maximum and a minimum of 0.
    m_month_view->Step_Date_Field(field, key == Qt::Key_Up ? 1 : -1, max, 0);
    return true;
}

void Calendar_Alarm_Page::On_Ring_Once_Click()
{
    // The click has already toggled the box, so it shows the new value while that value is
    // written.
    if (Reminder_Files::Write_Ring_Once(选择框_是否闹铃提示一次->isChecked()))
        return;
    // Turning the box back makes it match the setting that is still stored.
    选择框_是否闹铃提示一次->setChecked(!选择框_是否闹铃提示一次->isChecked()); // shows what is stored
    Tell_Setting_Not_Saved(window());
}

bool Calendar_Alarm_Page::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        // Hours step within 0..23 and minutes within 0..59.
        if (watched == 编辑框_闹铃小时)
            return On_Time_Key_Down(编辑框_闹铃小时, key, 23);
        if (watched == 编辑框_闹铃分钟)
            return On_Time_Key_Down(编辑框_闹铃分钟, key, 59);
    }
    // Events other than these key presses, and every event of other objects, go to the default
    // handling.
    return QWidget::eventFilter(watched, event);
}
