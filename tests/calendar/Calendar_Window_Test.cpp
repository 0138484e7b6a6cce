/*
 * Drives the loaded calendar window through its named child controls the way a user would, and
 * checks the widgets, the list files, the settings file, scripted dialogs, sound and the
 * main-window shell. Every test starts from a temporary program folder, a fixed clock and scripted
 * dialogs, and ends by closing the window and stopping any sound. The alarm and memo pages are
 * expected to reread their list file before each change and to show what the file holds
 * afterwards. The reminder engine can fire into an open or closed window. Damaged or unwritable
 * files must be kept aside or reported, never silently lost.
 */
#include "calendar/Calendar_Window.h"

#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "Window_Test.h"
#include "calendar/Calendar_Widgets.h"
#include "calendar/Reminder_Engine.h"
#include "calendar/Reminder_Files.h"
#include "common/Process_State.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fitted_Label.h"
#include "platform/gui/Windows.h"
#include "platform/sound/Sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Qt strings are converted with toStdString, which is UTF-8, so control texts compare directly
// with the UTF-8 literals below.
std::string Utf8(const QString &text) { return text.toStdString(); }

// Members are built before SetUp runs, so the temporary program folder and the recording shell are
// in place before the clock is set or the window loads.
class Calendar_Window_Test : public Window_Fixture<Calendar_Window>
{
protected:
    void SetUp() override
    {
        Dialog_Script::Enable();
        // A fixed moment makes "today" 17 September 2024 at 03:00:00 for every test that does not
        // set its own.
        Clock::Set_Now(Clock::Make(2024, 9, 17, 3, 0, 0));
    }

    void TearDown() override
    {
        Close_Window<Calendar_Window>();
        // An empty time point hands the clock back, so later tests do not inherit a fixed now.
        Clock::Set_Now({});
        Dialog_Script::Enable(false);
        Sound::Stop();
    }

    // The loaded window is stored in the fixture's pointer, which the Control lookups and
    // Close_Window in TearDown use.
    Calendar_Window *Load() { return m_window = Windows::Load<Calendar_Window>(); }

    void Click(const char *name) { Control<QAbstractButton>(name)->click(); }
    void Type(const char *name, const char *text) { Control<QLineEdit>(name)->setText(QString::fromUtf8(text)); }
    std::string Field(const char *name) { return Utf8(Control<QLineEdit>(name)->text()); }
    std::string Caption(const char *name) { return Utf8(Control<QLabel>(name)->text()); }

    std::vector<std::string> Items(const char *list_name)
    {
        std::vector<std::string> items;
        auto *list = Control<QListWidget>(list_name);
        for (int i = 0; i < list->count(); ++i)
            items.push_back(Utf8(list->item(i)->text()));
        return items;
    }

    void Select(const char *list_name, int row)
    {
        auto *list = Control<QListWidget>(list_name);
        list->setCurrentRow(-1); // a row selected again is read again
        list->setCurrentRow(row);
    }

    // Copies the music named by an environment variable to the program's default music path, so
    // reminder tests have a playable file.
    void Stage_Default_Music()
    {
        const char *music = std::getenv("ZANTO_DEFAULT_MUSIC");
        // An ASSERT in this void helper only leaves the helper, so callers go on running even if
        // the variable is unset.
        ASSERT_NE(music, nullptr);
        Files::Create_Folder(program.Path("DATA"));
        ASSERT_TRUE(Files::Copy_File(Codec::From_Utf8(music), Reminder_Files::Default_Music()));
    }

    // Reminder files resolve their paths under this folder, so each test reads and writes a fresh
    // DATA directory.
    Temp_Program program;
    Recording_Shell shell;
};

} // namespace

// The clock is 03:00, so the hands match the 03:00:00 case of the logic test, and the description
// is that of 17 September 2024.
TEST_F(Calendar_Window_Test, FirstCreationShowsTodayTheClockAndStoresTheDefaultMusic)
{
    Load();
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(Utf8(m_window->windowTitle()), "日历");
    EXPECT_EQ(m_window->size(), QSize(689, 445));
    EXPECT_EQ(Field("编辑框1"), "2024");
    EXPECT_EQ(Field("编辑框2"), "9");
    EXPECT_EQ(Field("编辑框3"), "17");
    EXPECT_EQ(Caption("标签_日期说明"), "[甲辰(龙)年八月十五] [2024年9月17日]  [农历]:2024-8-15  [闰月]:假");
    EXPECT_EQ(Caption("标签_时间显示"), "03 : 00 : 00");
    auto hands = Control<Clock_Board>("画板_时钟")->Hands();
    EXPECT_EQ(hands.hour, QPoint(131, 95));
    EXPECT_EQ(hands.minute, QPoint(96, 48));
    EXPECT_EQ(hands.second, QPoint(96, 35));

    // With no settings file yet, creation writes the default music for both the alarm key and the
    // memo key.
    std::string settings = Reminder_Files::Music_Settings_File();
    EXPECT_EQ(Ini::Read(settings, "Music", "Timer_Set"), Reminder_Files::Default_Music());
    EXPECT_EQ(Ini::Read(settings, "Music", "Timer_Forget"), Reminder_Files::Default_Music());
    EXPECT_FALSE(Control<QCheckBox>("选择框_是否闹铃提示一次")->isChecked());
    EXPECT_FALSE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_FALSE(Control("标签_工具标题")->isVisible());
    EXPECT_TRUE(Items("列表框_闹铃时间").empty());

    // The grid: 1 September 2024 is a Sunday, the 17th is selected, the 31st is hidden.
    EXPECT_EQ(m_window->Day_Button_Of(1)->pos(), QPoint(2, 29));
    // The 17th is a Tuesday in the third row: left 2 + 2 × 56 = 114 and top 29 + 2 × 45 = 119.
    EXPECT_EQ(m_window->Day_Button_Of(17)->pos(), QPoint(114, 119));
    EXPECT_EQ(m_window->Day_Button_Of(17)->Colours().face[0], QColor(255, 128, 0));
    // The selection underlay sits one pixel up and left of the selected day's button, which puts
    // it at 113,118 for the 17th.
    EXPECT_EQ(Control<QLabel>("标签_日期底")->pos(), QPoint(113, 118));
    EXPECT_FALSE(m_window->Day_Button_Of(31)->isVisible());
    EXPECT_EQ(m_window->Day_Button_Of(30)->property("tag").toString(), QStringLiteral("30"));
}

TEST_F(Calendar_Window_Test, CreationLoadsTheListsAndSettings)
{
    // Empty records between bars are skipped when listing, so the list shows two alarms.
    program.Write("DATA/TIMER_SET.DATA", "|08:00%t||12:00%t");
    program.Write("DATA/TIMER_FORGET.DATA", "2006-03-07-08:05%y");
    Reminder_Files::Write_Music_Path(0, "/m/a.mp3");
    Reminder_Files::Write_Ring_Once(true);
    Load();
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"08:00", "12:00"}));
    EXPECT_EQ(Items("列表框_备忘录"), (std::vector<std::string> {"2006-03-07-08:05"}));
    EXPECT_EQ(Field("编辑框_提示音乐2"), "/m/a.mp3");
    EXPECT_TRUE(Control<QCheckBox>("选择框_是否闹铃提示一次")->isChecked());
}

TEST_F(Calendar_Window_Test, StepButtonsWrapAndKeepTheDayInItsMonth)
{
    // 31 January makes each month step test how the day is clamped to the new month's length.
    Clock::Set_Now(Clock::Make(2024, 1, 31, 12, 0, 0));
    Load();
    // After the month moves to February the day is clamped to 29. The colour check below shows
    // that the clamped day is repainted as selected.
    Click("后一月");
    EXPECT_EQ(Field("编辑框2"), "2");
    EXPECT_EQ(Field("编辑框3"), "29"); // 2024 is a leap year
    EXPECT_EQ(m_window->Day_Button_Of(29)->Colours().text[0], QColor(128, 0, 0));
    EXPECT_EQ(Caption("标签_日期说明").substr(0, 1), "[");
    // A year step from 29 February 2024 lands on a common year, so the day is clamped again to 28.
    Click("按钮_后一年");
    EXPECT_EQ(Field("编辑框1"), "2025");
    EXPECT_EQ(Field("编辑框3"), "28");

    Type("编辑框2", "4");
    Type("编辑框3", "1");
    // The day step wraps within the month: from 1 April it goes to 30, not to a day of March, and
    // from there back to 1.
    Click("按钮_前一日");
    EXPECT_EQ(Field("编辑框3"), "30");
    Click("按钮_后一日");
    EXPECT_EQ(Field("编辑框3"), "1");
    Type("编辑框2", "12");
    // The month wraps from 12 to 1 while the year field stays 2025, so the month step does not
    // carry into the year.
    Click("后一月");
    EXPECT_EQ(Field("编辑框2"), "1");
    EXPECT_EQ(Field("编辑框1"), "2025");
    Click("按钮_前一月");
    EXPECT_EQ(Field("编辑框2"), "12");
    // Thirty single steps back from 2025 reach 1995, one year per click.
    for (int i = 0; i < 30; ++i)
        Click("按钮_前一年");
    EXPECT_EQ(Field("编辑框1"), "1995");

    // Fields that name no date leave the grid alone and nothing breaks.
    Type("编辑框2", "13");
    Type("编辑框3", "0");
    Type("编辑框1", "");
    // Going back to today restores the fixed clock's date, 31 January 2024, even though the fields
    // held no valid date.
    Click("按钮_回到今天");
    EXPECT_EQ(Field("编辑框1"), "2024");
    EXPECT_EQ(Field("编辑框3"), "31");
}

TEST_F(Calendar_Window_Test, DayButtonsSelectAndDescribeTheirDay)
{
    Load();
    Type("编辑框1", "2025");
    Type("编辑框2", "3"); // starts on a Saturday
    EXPECT_EQ(m_window->Day_Button_Of(1)->pos(), QPoint(338, 29));
    EXPECT_EQ(m_window->Day_Button_Of(2)->pos(), QPoint(2, 74));
    EXPECT_EQ(m_window->Day_Button_Of(31)->pos(), QPoint(58, 254));
    // Clicking a day button writes its day into the day field and moves the underlay to that
    // button.
    m_window->Day_Button_Of(2)->click();
    EXPECT_EQ(Field("编辑框3"), "2");
    EXPECT_EQ(Control<QLabel>("标签_日期底")->pos(), QPoint(1, 73));
    std::string line_before = Caption("标签_日期说明");
    QEvent enter(QEvent::Enter);
    // Only an Enter event is sent, so hovering changes the description line while the selection
    // stays on the 2nd.
    QApplication::sendEvent(m_window->Day_Button_Of(29), &enter);
    EXPECT_EQ(Caption("标签_日期说明"), "[乙巳(蛇)年三月初一] [2025年3月29日]  [农历]:2025-3-1  [闰月]:假");
    EXPECT_NE(Caption("标签_日期说明"), line_before);
}

TEST_F(Calendar_Window_Test, TheDescriptionLineIsWholeAlsoWithASolarTerm)
{
    Load();
    Type("编辑框1", "2026");
    Type("编辑框2", "12");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_window->Day_Button_Of(22), &enter);
    EXPECT_EQ(Caption("标签_日期说明"),
              "[丙午(马)年冬月十四] [2026年12月22日]  [农历]:2026-11-14  [闰月]:假  [节气]:冬至");
    // The line must be a Fitted_Label, whose shown text and font are measured against its contents
    // rect below.
    auto *line = qobject_cast<Fitted_Label *>(Control<QLabel>("标签_日期说明"));
    ASSERT_NE(line, nullptr) << "a plain label cuts the line at both ends";
    const QRect room = line->contentsRect();
    // Word wrap is added to the label's own alignment so the measured box matches how a wrapped
    // line would be laid out.
    QRect needed = QFontMetrics(line->Text_Font())
                       .boundingRect(room, int(line->alignment()) | Qt::TextWordWrap, line->Shown_Text());
    EXPECT_TRUE(room.contains(needed)) << "needs " << needed.width() << "x" << needed.height();
    EXPECT_GE(QFontInfo(line->Text_Font()).pixelSize(), 9) << "still readable";
}

TEST_F(Calendar_Window_Test, AlarmPageChecksAddsChangesAndDeletes)
{
    Load();
    // Opening the alarm page shows the background mask and the tool title, and selects the first
    // tab.
    m_window->Show_Mode(Calendar_Window::Alarm_Page);
    EXPECT_TRUE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_EQ(Control<QTabWidget>("选择夹_闹铃备忘录")->currentIndex(), 0);
    EXPECT_EQ(Caption("标签_工具标题"), "闹铃设定");

    Type("编辑框_闹铃小时", "7");
    Type("编辑框_闹铃分钟", "5");
    Click("按钮_添加");
    Type("编辑框_闹铃小时", "23");
    Type("编辑框_闹铃分钟", "59");
    Click("按钮_添加");
    // Records are written in the order they were added, each as HH:MM followed by %t and joined by
    // bars.
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "07:05%t|23:59%t");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());

    // A bad hour changes nothing; with both bad only the hour is named.
    Type("编辑框_闹铃小时", "24");
    Type("编辑框_闹铃分钟", "60");
    Click("按钮_添加");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].text), "闹铃设置错误! > 小时输入错误!");
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "设置错误");
    EXPECT_EQ(shown[0].flags, 0x30);
    // A refused add leaves the file exactly as before.
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "07:05%t|23:59%t");

    // Arrow keys wrap the hour and the minute.
    Type("编辑框_闹铃小时", "23");
    // Up from 23 wraps to 0 and Down from 0 wraps to 59, the same bounds the logic test gives
    // Step_Value.
    QTest::keyClick(Control<QLineEdit>("编辑框_闹铃小时"), Qt::Key_Up);
    EXPECT_EQ(Field("编辑框_闹铃小时"), "0");
    Type("编辑框_闹铃分钟", "0");
    QTest::keyClick(Control<QLineEdit>("编辑框_闹铃分钟"), Qt::Key_Down);
    EXPECT_EQ(Field("编辑框_闹铃分钟"), "59");

    // Selecting a row fills the fields with the padded hour and minute of that record.
    Select("列表框_闹铃时间", 0);
    EXPECT_EQ(Field("编辑框_闹铃小时"), "07");
    EXPECT_EQ(Field("编辑框_闹铃分钟"), "05");
    Type("编辑框_闹铃小时", "8");
    Type("编辑框_闹铃分钟", "30");
    Click("按钮_修改");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "08:30%t|23:59%t");
    Type("编辑框_闹铃分钟", "60");
    Click("按钮_修改");
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).text), "闹铃设置错误! > 分钟输入错误!");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"08:30", "23:59"}));
    Select("列表框_闹铃时间", 1);
    // With row 1 deleted, the remaining alarm stands selected, so a second delete empties the
    // file.
    Click("按钮_删除");
    Click("按钮_删除");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "");
    // With the list empty, delete and change have no row to act on and must not fail or show a
    // dialog.
    Click("按钮_删除"); // nothing selected: nothing happens
    Click("按钮_修改");

    Click("按钮_返回日历");
    EXPECT_FALSE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_FALSE(Control("标签_工具标题")->isVisible());
}

TEST_F(Calendar_Window_Test, MemoPageKeepsListAndTextsInStep)
{
    Load();
    Type("编辑框1", "2006");
    Type("编辑框2", "3");
    Type("编辑框3", "7");
    // The memo page's date box takes its date from the year, month and day fields.
    m_window->Show_Mode(Calendar_Window::Memo_Page);
    EXPECT_EQ(Caption("标签_工具标题"), "备忘录");
    EXPECT_EQ(Control<QDateEdit>("日期框_备忘录")->date(), QDate(2006, 3, 7));
    Type("编辑框_闹铃小时1", "9");
    Type("编辑框_闹铃分钟1", "0");
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(QStringLiteral("第一行\n第二行"));
    Click("按钮_写日记5");
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2006-03-07-09:00%y");
    // Line breaks typed in the editor are stored as CR LF in the memo text.
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:00"), G("第一行") + "\r\n" + G("第二行"));

    // A second memo of the same minute is refused: it would take the first one's text.
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(QStringLiteral("call the bank"));
    Click("按钮_写日记5");
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).text),
              "备忘录设置错误! > 这一时间已经有备忘录了,请换一个时间!");
    EXPECT_EQ(Items("列表框_备忘录").size(), 1u);
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:00"), G("第一行") + "\r\n" + G("第二行"));
    // The duplicate check uses the minute, so 75 is refused by the minute check and not as a
    // duplicate.
    Type("编辑框_闹铃分钟1", "75");
    Click("按钮_写日记5");
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).text), "备忘录设置错误! > 分钟输入错误!");
    Type("编辑框_闹铃分钟1", "30");
    Click("按钮_写日记5");
    EXPECT_EQ(Items("列表框_备忘录").size(), 2u);
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:30"), "call the bank");

    // Moving a memo onto the other's minute is refused as well; both keep their texts.
    Select("列表框_备忘录", 1);
    Type("编辑框_闹铃分钟1", "0");
    Click("按钮_写日记4");
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).text),
              "备忘录设置错误! > 这一时间已经有备忘录了,请换一个时间!");
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2006-03-07-09:00%y|2006-03-07-09:30%y");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:30"), "call the bank");
    // Deleting the 09:30 memo must leave the text stored under 09:00 untouched.
    Select("列表框_备忘录", 1);
    Click("按钮_写日记6");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:00"), G("第一行") + "\r\n" + G("第二行"));
    EXPECT_EQ(Items("列表框_备忘录").size(), 1u);

    // Changing moves the text to the new key.
    Reminder_Files::Write_Memo_Text("2006-03-07-09:00", "a\r\nb");
    Select("列表框_备忘录", 0);
    EXPECT_EQ(Utf8(Control<QPlainTextEdit>("编辑框_备忘修改")->toPlainText()), "a\nb");
    EXPECT_EQ(Field("编辑框_闹铃小时1"), "09");
    EXPECT_EQ(Field("编辑框_闹铃分钟1"), "00");
    // Changing both the date and the hour moves the record. The text follows to the new key, and
    // the old key reads empty afterwards.
    Control<QDateEdit>("日期框_备忘录")->setDate(QDate(2006, 12, 25));
    Type("编辑框_闹铃小时1", "18");
    Click("按钮_写日记4");
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2006-12-25-18:00%y");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-12-25-18:00"), "a\r\nb");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-03-07-09:00"), "");

    Select("列表框_备忘录", 0);
    // Deleting the last memo empties both the list file and its text, and clears the editor.
    Click("按钮_写日记6");
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2006-12-25-18:00"), "");
    EXPECT_TRUE(Control<QPlainTextEdit>("编辑框_备忘修改")->toPlainText().isEmpty());
}

TEST_F(Calendar_Window_Test, MusicSettingsFromThePages)
{
    Load();
    // A cancelled file dialog leaves the field at the default music it already held.
    Dialog_Script::Answer_Text(std::nullopt);
    Click("按钮_提示音乐选择");
    EXPECT_EQ(Field("编辑框_提示音乐2"), Codec::To_Utf8(Reminder_Files::Default_Music()));
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).title), "请选择提示时播放的音乐");
    // A chosen path is stored at once for the memo music, index 1.
    Dialog_Script::Answer_Text(G("/音乐/闹钟.MP3"));
    Click("按钮_提示音乐选择2");
    EXPECT_EQ(Reminder_Files::Read_Music_Path(1), G("/音乐/闹钟.MP3"));
    // Each click on the ring-once box writes the setting straight away, as "1" or "0".
    Click("选择框_是否闹铃提示一次");
    EXPECT_EQ(Ini::Read(Reminder_Files::Music_Settings_File(), "Music", "Timer_Set_Once"), "1");
    Click("选择框_是否闹铃提示一次");
    EXPECT_EQ(Ini::Read(Reminder_Files::Music_Settings_File(), "Music", "Timer_Set_Once"), "0");
}

TEST_F(Calendar_Window_Test, RemindersShowTheirPageAndMusicUntilAcknowledged)
{
    Stage_Default_Music();
    Load();
    // Memo_Fired selects the third tab, shows the note as plain text and starts the memo music.
    // The window stays neither minimised nor on top.
    m_window->Show_Mode(Calendar_Window::Memo_Fired, G("    提示说明:a") + "\r\nb");
    EXPECT_EQ(Control<QTabWidget>("选择夹_闹铃备忘录")->currentIndex(), 2);
    EXPECT_EQ(Caption("标签_工具标题"), "备忘录提醒");
    EXPECT_TRUE(Control("标签_提醒说明")->isVisible());
    EXPECT_EQ(Caption("标签_提醒说明"), "    提示说明:a\r\nb");
    EXPECT_EQ(qobject_cast<QLabel *>(Control("标签_提醒说明"))->textFormat(), Qt::PlainText)
        << "memo text is never markup";
    EXPECT_TRUE(Sound::Is_Playing());
    EXPECT_FALSE(m_window->Is_Minimised());
    EXPECT_FALSE(m_window->Is_Always_On_Top());

    // Switching to the alarm reminder hides the note and empties it, so an alarm never shows an
    // old memo text.
    m_window->Show_Mode(Calendar_Window::Alarm_Fired);
    EXPECT_EQ(Caption("标签_工具标题"), "闹铃提醒");
    EXPECT_FALSE(Control("标签_提醒说明")->isVisible());
    EXPECT_EQ(Caption("标签_提醒说明"), "");

    m_window->Show_Mode(Calendar_Window::Month_View); // the page and its music stay
    EXPECT_EQ(Control<QTabWidget>("选择夹_闹铃备忘录")->currentIndex(), 2);
    EXPECT_TRUE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_TRUE(Sound::Is_Playing());

    // Only acknowledging a reminder stops the music and hides and disables the mask.
    Click("按钮_返回日历3");
    EXPECT_FALSE(Sound::Is_Playing());
    EXPECT_FALSE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_FALSE(Control("外形框_背景遮掩")->isEnabled());
    EXPECT_FALSE(Control("标签_工具标题")->isVisible());

    // On the memo page the music can be played and stopped by hand, apart from any reminder.
    m_window->Show_Mode(Calendar_Window::Memo_Page);
    Click("按钮_播放提示音乐2");
    EXPECT_TRUE(Sound::Is_Playing());
    Click("按钮_停止播放");
    EXPECT_FALSE(Sound::Is_Playing());
}

TEST_F(Calendar_Window_Test, MusicIsRoutedByItsPathAndAMissingFileStillShowsTheReminder)
{
    // The same MIDI file under two names: ".MP3" goes to the MP3 decoder (and fails), any other
    // name to the MIDI and WAV player.
    Stage_Default_Music();
    // Both copies hold the default music's bytes. Only the path decides how they are played: the
    // alarm gets the .MP3 name and the memo the .wav name.
    Files::Copy_File(Reminder_Files::Default_Music(), program.Path("DATA/tune.MP3"));
    Files::Copy_File(Reminder_Files::Default_Music(), program.Path("DATA/tune.wav"));
    Reminder_Files::Write_Music_Path(0, program.Path("DATA/tune.MP3"));
    Reminder_Files::Write_Music_Path(1, program.Path("DATA/tune.wav"));
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Fired);
    EXPECT_TRUE(Control("外形框_背景遮掩")->isVisible());
    EXPECT_FALSE(Sound::Is_Playing());
    m_window->Show_Mode(Calendar_Window::Memo_Fired);
    EXPECT_TRUE(Sound::Is_Playing());

    // A path to a file that does not exist still shows the alarm reminder page, with no sound.
    Reminder_Files::Write_Music_Path(0, "/nowhere/x.mid");
    m_window->Show_Mode(Calendar_Window::Alarm_Fired);
    EXPECT_EQ(Caption("标签_工具标题"), "闹铃提醒");
    EXPECT_FALSE(Sound::Is_Playing());
}

TEST_F(Calendar_Window_Test, ClosingStopsTheMusicAndHandsBackTheMainWindow)
{
    Stage_Default_Music();
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Fired);
    ASSERT_TRUE(Sound::Is_Playing());
    // The exit button stops the music, unloads the window and restores the main window once
    // through the shell.
    Click("按钮_退出日历");
    EXPECT_FALSE(Sound::Is_Playing());
    EXPECT_FALSE(Windows::Is_Loaded<Calendar_Window>());
    EXPECT_EQ(shell.restored, 1);

    // A window opened from the menu does not restore the main window when closed, so the count
    // stays 1.
    Load()->Keep_Opening({.from_menu = true});
    Click("图形按钮_关闭窗口");
    EXPECT_FALSE(Windows::Is_Loaded<Calendar_Window>());
    EXPECT_EQ(shell.restored, 1);

    Load();
    // Minimising keeps the window loaded.
    Click("图形按钮_最小化");
    EXPECT_TRUE(m_window->Is_Minimised());
    EXPECT_TRUE(Windows::Is_Loaded<Calendar_Window>());
}

TEST_F(Calendar_Window_Test, WriteDiaryMinimisesAndOpensTheDiaryEachTime)
{
    // Counts how many times the shell was asked to open the diary tool.
    auto diaries = [this] { return std::count(shell.opened.begin(), shell.opened.end(), Shell_Link::Tool::Diary); };
    Load();
    Click("按钮_写日记");
    EXPECT_TRUE(m_window->Is_Minimised());
    EXPECT_EQ(diaries(), 1);
    EXPECT_TRUE(Windows::Is_Loaded<Calendar_Window>());
    Click("按钮_写日记"); // no test whether the diary is loaded already
    EXPECT_EQ(diaries(), 2);
    EXPECT_FALSE(m_window->Opened_From_Menu());
}

// The engine driving the window as the main window does: a one-shot alarm is gone from the file
// before the window that the tick loads reads its lists.
TEST_F(Calendar_Window_Test, AOneShotAlarmLoadsTheWindowWithoutIt)
{
    // A host whose Show_Reminder opens the calendar window lets the engine tick load the window
    // itself.
    struct Host : Reminder_Host
    {
        void Show_Reminder(int mode, const std::string &note) override { Calendar_Window::Open(mode, note); }
        void Set_Tray_Icon_Again() override { }
        void Raise_Mini_Window() override { }
    } host;
    program.Write("DATA/TIMER_SET.DATA", "08:05%t|12:00%t");
    Reminder_Files::Write_Ring_Once(true);
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    // One tick at 08:05 with ring-once set fires the 08:05 alarm and removes it before the window
    // reads its list.
    Reminder_Engine engine(host);
    engine.On_Timer_Tick();
    m_window = Windows::Find<Calendar_Window>();
    ASSERT_NE(m_window, nullptr);
    // Removal leaves an empty record in front of 12:00. The list skips it, so only 12:00 is shown.
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "|12:00%t");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"12:00"}));
    EXPECT_EQ(Caption("标签_工具标题"), "闹铃提醒");
}

// Another copy of the program (or anything else) changes the lists while the pages are open:
// every change of the page goes to the file as it is then, and the page shows the file.
TEST_F(Calendar_Window_Test, EveryChangeGoesToTheListAsItIsOnDisk)
{
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Page);
    // The file is replaced behind the open page. The add must reread it and append to 08:00, not
    // to the page's empty list.
    program.Write("DATA/TIMER_SET.DATA", "08:00%t");
    Type("编辑框_闹铃小时", "7");
    Type("编辑框_闹铃分钟", "0");
    Click("按钮_添加");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "08:00%t|07:00%t");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"08:00", "07:00"}));

    // The other copy deletes 08:00 and adds 09:30; this page changes 07:00 to 07:30.
    program.Write("DATA/TIMER_SET.DATA", "07:00%t|09:30%t");
    Select("列表框_闹铃时间", 1);
    Type("编辑框_闹铃分钟", "30");
    Click("按钮_修改");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "07:30%t|09:30%t");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"07:30", "09:30"}));

    // An alarm the other copy deleted meanwhile: said, nothing else is deleted, the list is the file's.
    Select("列表框_闹铃时间", 0);
    program.Write("DATA/TIMER_SET.DATA", "09:30%t");
    Click("按钮_删除");
    EXPECT_EQ(Codec::To_Utf8(Dialog_Script::Take_Shown().at(0).text),
              "这个闹铃已被其他程序修改或删除,列表已更新为文件中的内容。");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "09:30%t");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"09:30"}));

    m_window->Show_Mode(Calendar_Window::Memo_Page);
    Control<QDateEdit>("日期框_备忘录")->setDate(QDate(2026, 1, 2));
    Type("编辑框_闹铃小时1", "8");
    Type("编辑框_闹铃分钟1", "0");
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(QStringLiteral("buy milk"));
    Click("按钮_写日记5");
    // The other copy adds a memo for 1 January and its text. The next memo add must keep both.
    program.Write("DATA/TIMER_FORGET.DATA", "2026-01-01-10:00%y|2026-01-02-08:00%y");
    Reminder_Files::Write_Memo_Text("2026-01-01-10:00", "from the other copy");
    Type("编辑框_闹铃分钟1", "15");
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(QStringLiteral("call the bank"));
    Click("按钮_写日记5");
    // The new memo is appended after the records the other copy wrote.
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2026-01-01-10:00%y|2026-01-02-08:00%y|2026-01-02-08:15%y");
    Select("列表框_备忘录", 1);
    // Row 1 is 2026-01-02-08:00 in the reread list. Only that record and its text go, while the
    // other copy's memo keeps its text.
    Click("按钮_写日记6");
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "2026-01-01-10:00%y|2026-01-02-08:15%y");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2026-01-01-10:00"), "from the other copy");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2026-01-02-08:00"), "");
    EXPECT_EQ(Reminder_Files::Read_Memo_Text("2026-01-02-08:15"), "call the bank");
    EXPECT_EQ(Items("列表框_备忘录"), (std::vector<std::string> {"2026-01-01-10:00", "2026-01-02-08:15"}));
}

// A ring-once alarm that fires while the alarm page is open is gone from the file; the next add
// must not bring it back.
TEST_F(Calendar_Window_Test, ARingOnceAlarmFiredWhileThePageIsOpenStaysGone)
{
    // This host shows nothing, so the tick only changes the file while the page stays open.
    struct Host : Reminder_Host
    {
        void Show_Reminder(int, const std::string &) override { }
        void Set_Tray_Icon_Again() override { }
        void Raise_Mini_Window() override { }
    } host;
    program.Write("DATA/TIMER_SET.DATA", "08:05%t|12:00%t");
    Reminder_Files::Write_Ring_Once(true);
    Clock::Set_Now(Clock::Make(2006, 3, 7, 8, 5, 0));
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Page);
    ASSERT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"08:05", "12:00"}));
    Reminder_Engine engine(host);
    // The tick removes the fired alarm from the file, leaving the empty leading record.
    engine.On_Timer_Tick();
    ASSERT_EQ(program.Read("DATA/TIMER_SET.DATA"), "|12:00%t");
    Type("编辑框_闹铃小时", "9");
    Type("编辑框_闹铃分钟", "0");
    Click("按钮_添加");
    // The add rereads the file, so 08:05 stays gone, and the empty leading record is not written
    // back.
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "12:00%t|09:00%t");
    EXPECT_EQ(Items("列表框_闹铃时间"), (std::vector<std::string> {"12:00", "09:00"}));
}

// A list the page could not read whole is kept aside (and said once) before the first change is
// written; records are written back byte for byte, whatever their bytes and kind.
TEST_F(Calendar_Window_Test, DamagedListsAreKeptAsideAndRecordsWrittenBackAsRead)
{
    std::string full_list;
    // Each "08:00%t|" is 8 bytes, and the loop stops at the first length above Max_List_Bytes
    // before one more record is appended.
    while (full_list.size() <= Reminder_Files::Max_List_Bytes)
        full_list += "08:00%t|";
    full_list += "23:58%t";
    // The block of x bytes pushes the file past the limit before the 13:00 record.
    const std::string long_tail = "08:00%t|12:00%t|" + std::string(Reminder_Files::Max_List_Bytes, 'x') + "|13:00%t";
    struct Case
    {
        const char *name;
        std::string before;
        std::string after; // the list file after adding 07:00
        bool kept_aside;
    };
    // Each case gives the file's bytes before, the bytes expected after adding 07:00, and whether
    // the old file must be kept aside. The NUL cases keep only the records before the NUL. Bytes
    // that are not valid text and records of other kinds are written back unchanged.
    const Case cases[] = {
        {"NUL", std::string("08:00%t|12:00%t\0|13:00%t", 23), "08:00%t|12:00%t|07:00%t", true},
        {"NUL in a record", std::string("08:00%t|12:0\0", 13), "08:00%t|07:00%t", true},
        {"over the limit", long_tail, "08:00%t|12:00%t|07:00%t", true},
        {"over the limit with the change", full_list, full_list, false},
        {"not GBK", "\x80\xff:\x81%t|08:00%t", "\x80\xff:\x81%t|08:00%t|07:00%t", false},
        {"yearly", "03-07-08:05%m|x|08:00%T", "03-07-08:05%m|x|08:00%T|07:00%t", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        program.Write("DATA/TIMER_SET.DATA", c.before);
        Load();
        m_window->Show_Mode(Calendar_Window::Alarm_Page);
        Type("编辑框_闹铃小时", "7");
        Type("编辑框_闹铃分钟", "0");
        Click("按钮_添加");
        // The size is printed instead of the content, since some contents are over the list limit
        // in bytes.
        EXPECT_TRUE(program.Read("DATA/TIMER_SET.DATA") == c.after) << program.Read("DATA/TIMER_SET.DATA").size();
        const auto shown = Dialog_Script::Take_Shown();
        // The kept-aside copy is named after the list file with a suffix and a count starting at
        // 1.
        const std::string kept = program.Path("DATA/TIMER_SET.DATA." + G("已损坏") + "1");
        if (c.kept_aside) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].text.find(kept), std::string::npos);
            EXPECT_TRUE(Files::Read_File(kept) == c.before) << "the old file kept byte for byte";
        } else {
            EXPECT_FALSE(Files::Exists(kept));
        }
        // When the file is unchanged, the add was refused for size. The refusal is the only
        // dialog, and this case stops here.
        if (c.before == c.after) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(Codec::To_Utf8(shown[0].text), "闹铃没有保存。原因:列表将超过 4 MB,保存后无法再完整读出。");
            Close_Window<Calendar_Window>();
            continue;
        }
        if (!c.kept_aside) {
            EXPECT_TRUE(shown.empty());
        }
        // A second add reads the file just written, which is whole, so no further copy with count
        // 2 may appear.
        Click("按钮_添加"); // the new file is whole: nothing more is said or kept
        EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
        EXPECT_FALSE(Files::Exists(kept + "2"));
        // The kept copy is deleted so the next case starts with no copy of count 1.
        Files::Delete_File(kept);
        Close_Window<Calendar_Window>();
    }
}

// A list or a memo text that cannot be written: the page says so and lists what the file holds.
TEST_F(Calendar_Window_Test, AFailedSaveIsSaidAndNotListed)
{
    // Folders standing where the alarm list and the memo text file should be make both saves fail.
    Files::Create_Folder(program.Path("DATA/TIMER_SET.DATA"));
    Files::Create_Folder(program.Path("DATA/TIMER_FORGET.INI"));
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Page);
    Type("编辑框_闹铃小时", "7");
    Type("编辑框_闹铃分钟", "0");
    Click("按钮_添加");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].text).rfind("闹铃没有保存。原因:", 0), 0u) << Codec::To_Utf8(shown[0].text);
    EXPECT_TRUE(Items("列表框_闹铃时间").empty());

    m_window->Show_Mode(Calendar_Window::Memo_Page);
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(QStringLiteral("buy milk"));
    Click("按钮_写日记5");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].text).rfind("备忘录没有保存。原因:", 0), 0u) << Codec::To_Utf8(shown[0].text);
    EXPECT_TRUE(Items("列表框_备忘录").empty());
    // The memo list file stays empty, because a memo is listed only once its text has been
    // written.
    EXPECT_EQ(program.Read("DATA/TIMER_FORGET.DATA"), "") << "no memo is listed without its text";
}

// A memo's text comes back as typed: blanks at both ends, the character that stands for a line
// break in the file, line breaks.
TEST_F(Calendar_Window_Test, AMemoTextComesBackAsTyped)
{
    Load();
    m_window->Show_Mode(Calendar_Window::Memo_Page);
    // Leading and trailing blanks, non-Latin characters and an inner line break must all survive
    // the save and the reload.
    const QString typed = QStringLiteral("  みんな ん\n second line  ");
    Control<QPlainTextEdit>("编辑框_备忘修改")->setPlainText(typed);
    Click("按钮_写日记5");
    Control<QPlainTextEdit>("编辑框_备忘修改")->clear();
    Select("列表框_备忘录", 0);
    EXPECT_EQ(Control<QPlainTextEdit>("编辑框_备忘修改")->toPlainText(), typed);
}

// Settings that cannot be written are said once, and the ring-once box shows what is stored; a
// music path longer than its field holds is never stored cut.
TEST_F(Calendar_Window_Test, SettingsThatCannotBeWrittenAreSaidAndNoPathIsCut)
{
    // The path is far longer than a typical field holds. Creation stores the music paths again,
    // and the stored path must still read back whole.
    const std::string long_path = "/" + std::string(40000, 'm') + ".mid";
    Reminder_Files::Write_Music_Path(1, long_path);
    Load();
    EXPECT_EQ(Reminder_Files::Read_Music_Path(1), long_path);
    Close_Window<Calendar_Window>();

    // A folder in place of the settings file makes every settings write fail.
    Files::Delete_File(Reminder_Files::Music_Settings_File());
    Files::Create_Folder(Reminder_Files::Music_Settings_File());
    Load();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "the music paths are stored at creation";
    EXPECT_EQ(Codec::To_Utf8(shown[0].text).rfind("提醒设置没有保存。", 0), 0u);
    // The failed write leaves the box unchecked, matching what is stored, and shows one more
    // message.
    Click("选择框_是否闹铃提示一次");
    EXPECT_FALSE(Control<QCheckBox>("选择框_是否闹铃提示一次")->isChecked());
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 1u);
    // Typing a music path after these failures shows no further dialog.
    Type("编辑框_提示音乐2", "/a.mid");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "told once";
}

// Adding keeps the fields as typed; deleting shows the alarm that now stands in the selected row.
TEST_F(Calendar_Window_Test, TheFieldsFollowTheSelectedRowAfterAChange)
{
    // Row 0 is 08:00, so the delete below removes 08:00 even though the fields were retyped after
    // selecting it.
    program.Write("DATA/TIMER_SET.DATA", "08:00%t|12:00%t");
    Load();
    m_window->Show_Mode(Calendar_Window::Alarm_Page);
    Select("列表框_闹铃时间", 0);
    Type("编辑框_闹铃小时", "9");
    Type("编辑框_闹铃分钟", "30");
    // The add does not reset the fields, so they still show 9 and 30 afterwards.
    Click("按钮_添加");
    EXPECT_EQ(Field("编辑框_闹铃小时"), "9");
    EXPECT_EQ(Field("编辑框_闹铃分钟"), "30");
    // After the delete, 12:00 stands in row 0, so the fields take its padded hour and minute.
    Click("按钮_删除");
    EXPECT_EQ(program.Read("DATA/TIMER_SET.DATA"), "12:00%t|09:30%t");
    EXPECT_EQ(Field("编辑框_闹铃小时"), "12");
    EXPECT_EQ(Field("编辑框_闹铃分钟"), "00");

    // The memo files are written while the window is loaded, so it is closed and loaded again to
    // read them.
    program.Write("DATA/TIMER_FORGET.DATA", "2026-01-01-08:00%y|2026-01-02-09:00%y");
    Reminder_Files::Write_Memo_Text("2026-01-01-08:00", "first");
    Reminder_Files::Write_Memo_Text("2026-01-02-09:00", "second");
    Close_Window<Calendar_Window>();
    Load();
    m_window->Show_Mode(Calendar_Window::Memo_Page);
    Select("列表框_备忘录", 0);
    // After row 0 is deleted, the memo that moves into its place fills the editor and the fields.
    Click("按钮_写日记6");
    EXPECT_EQ(Utf8(Control<QPlainTextEdit>("编辑框_备忘修改")->toPlainText()), "second");
    EXPECT_EQ(Field("编辑框_闹铃小时1"), "09");
}
