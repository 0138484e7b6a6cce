/*
 * Builds the memo page and keeps the memo list file and the memo texts in step. A memo's list
 * record is its key ("YYYY-MM-DD-HH:MM") plus "%y", and its text is stored separately under that
 * key. Add, change and delete run through Change_Memos with a lambda that returns an error message
 * or "". Texts are written before the list changes, then deleted afterwards only when the list
 * outcome makes them orphaned. Two memos may not share a minute, because the second would take
 * over the first one's text.
 */
#include "calendar/Calendar_Memo_Page.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "calendar/Reminder_Files.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/sound/Sound.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Calendar_Controls;

Calendar_Memo_Page::Calendar_Memo_Page()
{
    Make<QLabel>(this, "标签12", {1, 10, 55, 16}, "设置音乐:");
    编辑框_提示音乐 = Make<QLineEdit>(this, "编辑框_提示音乐", {56, 10, 216, 16});
    按钮_播放提示音乐2 = Make<QPushButton>(this, "按钮_播放提示音乐2", {276, 10, 23, 16}, "▶");
    按钮_停止播放2 = Make<QPushButton>(this, "按钮_停止播放2", {300, 10, 23, 16}, "■");
    按钮_提示音乐选择2 = Make<QPushButton>(this, "按钮_提示音乐选择2", {329, 10, 53, 16}, "...");
    列表框_备忘录 = Make<QListWidget>(this, "列表框_备忘录", {2, 28, 380, 104});
    m_memos.list = 列表框_备忘录;
    编辑框_备忘修改 = Make<QPlainTextEdit>(this, "编辑框_备忘修改", {2, 135, 380, 109});
    Make<QLabel>(this, "标签11", {1, 250, 34, 16}, "日期:");
    日期框_备忘录 = Make<QDateEdit>(this, "日期框_备忘录", {35, 249, 112, 18});
    // The display format matches the date part of a memo key.
    日期框_备忘录->setCalendarPopup(true);
    日期框_备忘录->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Make<QLabel>(this, "标签8", {161, 250, 35, 16}, "小时:");
    // A new memo's time starts at 8:00.
    编辑框_闹铃小时1 = Make<QLineEdit>(this, "编辑框_闹铃小时1", {196, 250, 65, 16}, "8");
    Make<QLabel>(this, "标签9", {281, 250, 35, 16}, "分钟:");
    编辑框_闹铃分钟1 = Make<QLineEdit>(this, "编辑框_闹铃分钟1", {316, 250, 66, 16}, "0");
    按钮_写日记4 = Make<QPushButton>(this, "按钮_写日记4", {243, 273, 46, 17}, "修改");
    按钮_写日记5 = Make<QPushButton>(this, "按钮_写日记5", {290, 273, 46, 17}, "添加");
    按钮_写日记6 = Make<QPushButton>(this, "按钮_写日记6", {337, 273, 45, 17}, "删除");
    按钮_返回日历2 = Make<QPushButton>(this, "按钮_返回日历2", {1, 294, 60, 17}, "返回日历");
    Make<QLabel>(this, "标签10", {65, 294, 313, 17}, " 返回日历");

    connect(按钮_返回日历2, &QPushButton::clicked, this, &Calendar_Memo_Page::Back_Clicked);
    connect(按钮_写日记5, &QPushButton::clicked, this, &Calendar_Memo_Page::On_Add_Memo_Click);
    connect(按钮_写日记4, &QPushButton::clicked, this, &Calendar_Memo_Page::On_Modify_Memo_Click);
    connect(按钮_写日记6, &QPushButton::clicked, this, &Calendar_Memo_Page::On_Delete_Memo_Click);
    connect(列表框_备忘录, &QListWidget::itemSelectionChanged, this, &Calendar_Memo_Page::On_Memo_List_Select);
    // Music slot 1 belongs to memos.
    Store_Music_Path_Changes(编辑框_提示音乐, 1, this);
    connect(按钮_提示音乐选择2, &QPushButton::clicked, this, [this] { Choose_Music(编辑框_提示音乐, window()); });
    connect(按钮_播放提示音乐2, &QPushButton::clicked, this, [] { Play_Reminder_Music(1); });
    connect(按钮_停止播放2, &QPushButton::clicked, this, [] { Sound::Stop(); });
}

void Calendar_Memo_Page::Load()
{
    Load_List_File(m_memos, Reminder_Files::Memo_List_File());
    Show_Music_Path(编辑框_提示音乐, 1);
}

void Calendar_Memo_Page::Set_Date(const QDate &date)
{
    // An invalid date leaves the field on its current date.
    if (date.isValid())
        日期框_备忘录->setDate(date);
}

std::string Calendar_Memo_Page::Memo_Text() const
{
    // The edit box gives lines joined by LF; memo texts keep CR LF line breaks.
    return Text::Replace_All(Codec::From_Unicode(编辑框_备忘修改->toPlainText()), "\n", "\r\n");
}

std::string Calendar_Memo_Page::Memo_Key() const
{
    // Example: date 2006-03-07 with fields "8" and "0" gives "2006-03-07-08:00".
    return Calendar_Logic::Memo_Body(日期框_备忘录->date(), Text_Of(编辑框_闹铃小时1), Text_Of(编辑框_闹铃分钟1));
}

namespace {

// Compares bodies, so a record's "%y" suffix does not affect the match.
bool Holds_Body(const Reminder_Files::List_Edit &edit, const std::string &body)
{
    for (const std::string &record : edit.Records())
        if (Reminder_Files::Record_Body(record) == body)
            return true;
    return false;
}

// A memo's text is stored under its minute: a second memo there would take the first one's text.
std::string Minute_Taken() { return G("备忘录设置错误! > 这一时间已经有备忘录了,请换一个时间!"); }

std::string Text_Not_Saved()
{
    return G("备忘录没有保存。原因:备忘录文字无法写入 ") + Reminder_Files::Memo_Text_File();
}

} // namespace

bool Calendar_Memo_Page::Change_Memos(const std::function<std::string(Reminder_Files::List_Edit &)> &change)
{
    return Change_List(Reminder_Files::Memo_List_File(), G("备忘录"), m_memos, change, window());
}

void Calendar_Memo_Page::On_Add_Memo_Click()
{
    if (!Check_Hour_Minute(编辑框_闹铃小时1, 编辑框_闹铃分钟1, true, window()))
        return;
    const std::string key = Memo_Key(), text = Memo_Text();
    bool text_written = false;
    const bool saved = Change_Memos([&](Reminder_Files::List_Edit &edit) {
        if (Holds_Body(edit, key))
            return Minute_Taken();
        // The assignment records whether a text now exists under the key, even if the list is not
        // saved.
        if (!(text_written = Reminder_Files::Write_Memo_Text(key, text)))
            return Text_Not_Saved();
        edit.Append(key + "%y");
        return std::string();
    });
    // A text was written but no record was saved, so it is removed to leave no orphan.
    if (!saved && text_written)
        Reminder_Files::Delete_Memo_Text(key); // no memo is listed under it
}

void Calendar_Memo_Page::On_Modify_Memo_Click()
{
    const std::optional<Row_Record> row = Selected_Record(m_memos);
    if (!row || !Check_Hour_Minute(编辑框_闹铃小时1, 编辑框_闹铃分钟1, true, window()))
        return;
    // old_key is the selected memo's current key; key is the one the fields now give.
    const std::string old_key = Reminder_Files::Record_Body(row->record), key = Memo_Key(), text = Memo_Text();
    bool moved = false;
    const bool saved = Change_Memos([&](Reminder_Files::List_Edit &edit) {
        const int at = edit.Find(row->record, row->occurrence);
        if (at < 0)
            return Entry_Gone(G("备忘录"));
        // Keeping the same minute is allowed, since the memo replaces its own entry.
        if (key != old_key && Holds_Body(edit, key))
            return Minute_Taken();
        // When the key is unchanged this overwrites the memo's own text.
        if (!Reminder_Files::Write_Memo_Text(key, text))
            return Text_Not_Saved();
        edit.Replace(at, key + "%y");
        // The old text goes only when no other memo (one of an older file) still shares it.
        moved = key != old_key && !Holds_Body(edit, old_key);
        return std::string();
    });
    // The old text is deleted only after the list with the new key has been saved.
    if (saved && moved)
        Reminder_Files::Delete_Memo_Text(old_key);
}

void Calendar_Memo_Page::On_Delete_Memo_Click()
{
    const std::optional<Row_Record> row = Selected_Record(m_memos);
    if (!row)
        return;
    // Taken before the change, because the row's record is removed from the edit.
    const std::string key = Reminder_Files::Record_Body(row->record);
    bool last_of_key = false;
    // Cleared first: the row selected after the change shows its own text.
    编辑框_备忘修改->clear();
    const bool saved = Change_Memos([&](Reminder_Files::List_Edit &edit) {
        const int at = edit.Find(row->record, row->occurrence);
        if (at < 0)
            return Entry_Gone(G("备忘录"));
        edit.Remove(at);
        // Checked after removal, so the deleted record no longer counts.
        last_of_key = !Holds_Body(edit, key);
        return std::string();
    });
    // The text goes only once the list is saved and no remaining record uses the key.
    if (saved && last_of_key)
        Reminder_Files::Delete_Memo_Text(key);
}

void Calendar_Memo_Page::On_Memo_List_Select()
{
    std::string body = Selected_Text(列表框_备忘录);
    if (body.empty())
        return;
    // The stored CR LF breaks become LF for the edit box, the reverse of Memo_Text.
    QString text = Codec::To_Unicode(Reminder_Files::Read_Memo_Text(body));
    编辑框_备忘修改->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Calendar_Logic::Memo_Parts parts = Calendar_Logic::Split_Memo_Body(body);
    // An invalid date leaves the date field unchanged, while the hour and minute fields are always
    // set.
    if (parts.date.isValid())
        日期框_备忘录->setDate(parts.date);
    编辑框_闹铃小时1->setText(Codec::To_Unicode(parts.hour));
    编辑框_闹铃分钟1->setText(Codec::To_Unicode(parts.minute));
}
