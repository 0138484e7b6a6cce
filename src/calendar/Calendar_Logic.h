#pragma once

#include <QColor>
#include <QDate>
#include <QPoint>

#include <array>
#include <string>
#include <string_view>

// What the calendar window computes, without the window: grid places and colours, field steps,
// clock hands, texts, the checks and record bodies of the alarm and memo pages.
namespace Calendar_Logic {

// Day buttons: 55 x 44 in a grid of lefts 2, 58, .. 338 (Sunday first) and a row pitch of 45.
constexpr int Day_Button_Width = 55;
constexpr int Day_Button_Height = 44;
constexpr int Grid_First_Top = 29;

struct Day_Place
{
    bool shown = false;
    int left = 0;
    int top = 0;
    int weekday = 0; // 1 Sunday .. 7 Saturday
};

/** Where the buttons of days 1..31 ([0] is day 1) stand for a month; days past its end are hidden. */
std::array<Day_Place, 31> Month_Grid(int year, int month);

struct Day_Colours
{
    std::array<QColor, 3> text; // normal, under the mouse, pressed
    std::array<QColor, 2> face; // normal, pressed
};

/** White faces; red text at weekends, black on weekdays; the selected day dark red on orange. */
Day_Colours Colours_Of_Day(int weekday, bool selected);

/**
 * A field's number stepped with wrap-around: past max gives min, below min gives max; max 0 means
 * no bounds. value is the field's number truncated toward zero.
 */
int Step_Value(double value, int step, int max, int min);

struct Clock_Hands
{
    QPoint hour, minute, second;
};

/** The clock hands' ends on the 191 x 192 board (centre 96, 95; a turn counts 6.28 radians). */
Clock_Hands Hands_At(int hour, int minute, int second);
constexpr QPoint Clock_Centre {96, 95};

/** "HH : MM : SS". */
std::string Time_Text(int hour, int minute, int second);

/**
 * The description line: "[" calendar text "] [" date "]  [农历]:" y-m-d "  [闰月]:" 真/假 and,
 * on a solar-term day, "  [节气]:" term; "" for an invalid date.
 */
std::string Describe_Date(const QDate &date);

/** The runtime's date-only text, "2006年3月7日". */
std::string Date_Text(const QDate &date);

/** The selected date of the three fields ("year-month-day"); invalid when they name no date. */
QDate Date_Of_Fields(std::string_view year, std::string_view month, std::string_view day);

/**
 * The hour and minute check of the add and change buttons: "" when both are whole numbers in
 * range, else the message for the first bad one ("闹铃设置错误! > 小时输入错误!", or the memo page's).
 */
std::string Check_Hour_Minute(std::string_view hour, std::string_view minute, bool memo_page);

/** Two digits of a checked field: "7" gives "07". */
std::string Two_Digits(std::string_view field);

/** An alarm's record body, "HH:MM". */
std::string Alarm_Body(std::string_view hour, std::string_view minute);

/** A memo's record body (its key), "YYYY-MM-DD-HH:MM". */
std::string Memo_Body(const QDate &date, std::string_view hour, std::string_view minute);

struct Memo_Parts
{
    QDate date;
    std::string hour, minute;
};

/** A memo body back into its date (first 10 bytes), hour (bytes 12, 13) and minute (last two). */
Memo_Parts Split_Memo_Body(std::string_view body);

/** Whether a music path is played as MP3: its last four bytes are ".mp3" in any letter case. */
bool Is_Mp3_Path(std::string_view path);

} // namespace Calendar_Logic
