// The calendar window's alarm and memo pages: checks, list edits and the files behind them.
#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Month_View.h"
#include "calendar/Reminder_Files.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/core/Text.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

std::string Text_Of(const QLineEdit *field)
{
    return Codec::From_Unicode(field->text());
}

// A current item can stay current after it is deselected, so a row counts only when it is also
// selected; otherwise the result is empty.
std::string Selected_Text(const QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? Codec::From_Unicode(item->text()) : std::string();
}

} // namespace

void Calendar_Window::On_Set_Alarm_Button_Click()
{
    Show_Page(0, "闹铃设定");
}

// The tab is switched before the page is shown. The date box takes the selected date only when the
// fields name one, and otherwise keeps its last date.
void Calendar_Window::On_Memo_Button_Click()
{
    选择夹_闹铃备忘录->setCurrentIndex(1);
    if (Selected_Date().isValid())
        日期框_备忘录->setDate(Selected_Date());
    Show_Page(1, "备忘录");
}

void Calendar_Window::On_Back_To_Calendar_Click()
{
    外形框_背景遮掩->hide();
    外形框_背景遮掩->setEnabled(false);
    标签_工具标题->hide();
}

// An empty message from Calendar_Logic means the values are accepted; any other message is shown
// as a warning and the caller stops.
bool Calendar_Window::Check_Hour_Minute(QLineEdit *hour, QLineEdit *minute, bool memo_page)
{
    std::string message = Calendar_Logic::Check_Hour_Minute(Text_Of(hour), Text_Of(minute), memo_page);
    if (message.empty())
        return true;
    Dialogs::Message_Box(message, Dialogs::Warning, G("设置错误"), this);
    return false;
}

void Calendar_Window::On_Add_Alarm_Click()
{
    // The new row's text is the alarm body built from the two fields, and the list file is then
    // written from the list box's rows.
    if (Check_Hour_Minute(编辑框_闹铃小时, 编辑框_闹铃分钟, false))
        列表框_闹铃时间->addItem(Codec::To_Unicode(Calendar_Logic::Alarm_Body(Text_Of(编辑框_闹铃小时), Text_Of(编辑框_闹铃分钟))));
    Save_List_File(列表框_闹铃时间, Reminder_Files::Alarm_List, Reminder_Files::Alarm_List_File());
}

void Calendar_Window::On_Modify_Alarm_Click()
{
    QListWidgetItem *item = 列表框_闹铃时间->currentItem();
    // Both a selected row and accepted fields are needed, and the row is rewritten in place so it
    // keeps its position.
    if (!item || !item->isSelected() || !Check_Hour_Minute(编辑框_闹铃小时, 编辑框_闹铃分钟, false))
        return;
    item->setText(Codec::To_Unicode(Calendar_Logic::Alarm_Body(Text_Of(编辑框_闹铃小时), Text_Of(编辑框_闹铃分钟))));
    Save_List_File(列表框_闹铃时间, Reminder_Files::Alarm_List, Reminder_Files::Alarm_List_File());
}

void Calendar_Window::On_Delete_Alarm_Click()
{
    QListWidgetItem *item = 列表框_闹铃时间->currentItem();
    if (!item || !item->isSelected())
        return;
    // Deleting the item removes it from the list box, so the save that follows no longer writes
    // it.
    delete item;
    Save_List_File(列表框_闹铃时间, Reminder_Files::Alarm_List, Reminder_Files::Alarm_List_File());
}

void Calendar_Window::On_Alarm_List_Select()
{
    std::string body = Selected_Text(列表框_闹铃时间);
    // The body splits at its first colon, so "7:30" gives hour "7" and minute "30"; a body without
    // a colon leaves the fields unchanged.
    size_t colon = body.find(':');
    if (body.empty() || colon == std::string::npos)
        return;
    编辑框_闹铃小时->setText(Codec::To_Unicode(body.substr(0, colon)));
    编辑框_闹铃分钟->setText(Codec::To_Unicode(body.substr(colon + 1)));
}

bool Calendar_Window::On_Time_Key_Down(QLineEdit *field, int key, int max)
{
    // Only Up and Down are taken, each stepping by one with min 0 and the caller's max. True tells
    // the caller the key was handled, and false lets the key through.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    m_month_view->Step_Date_Field(field, key == Qt::Key_Up ? 1 : -1, max, 0);
    return true;
}

void Calendar_Window::On_Ring_Once_Click()
{
    Reminder_Files::Write_Ring_Once(选择框_是否闹铃提示一次->isChecked());
}

void Calendar_Window::Save_Music_Field(int kind)
{
    // Kind 0 is stored from 编辑框_提示音乐2, and any other kind from 编辑框_提示音乐.
    Reminder_Files::Write_Music_Path(kind, Text_Of(kind == 0 ? 编辑框_提示音乐2 : 编辑框_提示音乐));
}

void Calendar_Window::On_Choose_Music_Click(QLineEdit *field)
{
    Dialogs::File_Request request;
    request.title = G("请选择提示时播放的音乐");
    request.file_name = Text_Of(field);
    // The dialog opens on the field's current path, and a cancelled or empty choice keeps the
    // field as it was.
    if (Dialogs::File_Dialog(request, this) && !request.file_name.empty())
        field->setText(Codec::To_Unicode(request.file_name));
}

std::string Calendar_Window::Memo_Text() const
{
    // The edit box gives lines joined by LF; memo texts keep CR LF line breaks.
    return Text::Replace_All(Codec::From_Unicode(编辑框_备忘修改->toPlainText()), "\n", "\r\n");
}

std::string Calendar_Window::Memo_Key() const
{
    // The memo's row text is also the key its text is stored under, built from the date box and
    // the memo's hour and minute fields.
    return Calendar_Logic::Memo_Body(日期框_备忘录->date(), Text_Of(编辑框_闹铃小时1), Text_Of(编辑框_闹铃分钟1));
}

void Calendar_Window::On_Add_Memo_Click()
{
    if (!Check_Hour_Minute(编辑框_闹铃小时1, 编辑框_闹铃分钟1, true))
        return;
    std::string key = Memo_Key();
    列表框_备忘录->addItem(Codec::To_Unicode(key));
    // The text is stored under the key before the list file is saved.
    Reminder_Files::Write_Memo_Text(key, Memo_Text());
    Save_List_File(列表框_备忘录, Reminder_Files::Memo_List, Reminder_Files::Memo_List_File());
}

void Calendar_Window::On_Modify_Memo_Click()
{
    QListWidgetItem *item = 列表框_备忘录->currentItem();
    if (!item || !item->isSelected() || !Check_Hour_Minute(编辑框_闹铃小时1, 编辑框_闹铃分钟1, true))
        return;
    // The text is read first. The stored text under the row's old key is then removed and written
    // under the new key, so a changed date or time moves it, and an unchanged key simply takes the
    // new text.
    std::string text = Memo_Text();
    Reminder_Files::Delete_Memo_Text(Codec::From_Unicode(item->text()));
    std::string key = Memo_Key();
    item->setText(Codec::To_Unicode(key));
    Reminder_Files::Write_Memo_Text(key, text);
    Save_List_File(列表框_备忘录, Reminder_Files::Memo_List, Reminder_Files::Memo_List_File());
}

void Calendar_Window::On_Delete_Memo_Click()
{
    QListWidgetItem *item = 列表框_备忘录->currentItem();
    if (!item || !item->isSelected())
        return;
    // The edit box is cleared and the stored text deleted while the item still gives the key.
    编辑框_备忘修改->clear();
    Reminder_Files::Delete_Memo_Text(Codec::From_Unicode(item->text()));
    delete item;
    Save_List_File(列表框_备忘录, Reminder_Files::Memo_List, Reminder_Files::Memo_List_File());
}

void Calendar_Window::On_Memo_List_Select()
{
    std::string body = Selected_Text(列表框_备忘录);
    if (body.empty())
        return;
    QString text = Codec::To_Unicode(Reminder_Files::Read_Memo_Text(body));
    // Stored CR LF breaks go back to LF for the edit box, the reverse of Memo_Text. The date box
    // is set only from a valid parsed date, while the hour and minute fields always take the
    // parsed parts.
    编辑框_备忘修改->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Calendar_Logic::Memo_Parts parts = Calendar_Logic::Split_Memo_Body(body);
    if (parts.date.isValid())
        日期框_备忘录->setDate(parts.date);
    编辑框_闹铃小时1->setText(Codec::To_Unicode(parts.hour));
    编辑框_闹铃分钟1->setText(Codec::To_Unicode(parts.minute));
}
