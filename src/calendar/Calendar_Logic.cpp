/*
 * Computes the calendar window's values without touching any widget: day grid positions, day
 * colours, wrapped field steps, clock hand ends, display texts, hour and minute checks and record
 * bodies. Number fields are compared as doubles against a small tolerance.
 */
#include "calendar/Calendar_Logic.h"

#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <cmath>

namespace Calendar_Logic {

namespace {

// Margin for comparing doubles with integer bounds.
constexpr double Tolerance = 1e-7;

// u counts sixtieths of a turn. u = 0 points right and larger u turn clockwise because screen y
// grows downward, which is why callers subtract 15 to start at twelve o'clock. Example: u = 0 with
// length 60 gives (156, 95).
QPoint Hand_End(double u, int length)
{
    double angle = u * 6.28 / 60;
    return {int(std::trunc(std::cos(angle) * length + Clock_Centre.x())),
            int(std::trunc(std::sin(angle) * length + Clock_Centre.y()))};
}

// At most nine digits, so the value always fits an int; signs, decimal points and inner spaces are
// rejected, and only surrounding spaces are trimmed.
bool Is_Whole_Number(std::string_view text)
{
    std::string trimmed = Text::Trim(text);
    if (trimmed.empty() || trimmed.size() > 9)
        return false;
    return trimmed.find_first_not_of("0123456789") == std::string::npos;
}

// The text must be all digits and its value must lie in 0..max.
bool In_Range(std::string_view field, int max)
{
    double value = Text::To_Number(field);
    return Is_Whole_Number(field) && !(value < -Tolerance) && !(value - max > Tolerance);
}

} // namespace

std::array<Day_Place, 31> Month_Grid(int year, int month)
{
    std::array<Day_Place, 31> places {};
    int days = Clock::Days_In_Month(year, month);
    int top = Grid_First_Top;
    for (int d = 1; d <= days && d <= 31; ++d) {
        // dayOfWeek gives Monday 1..Sunday 7, so % 7 + 1 maps Sunday to 1 and Saturday to 7.
        int weekday = QDate(year, month, d).dayOfWeek() % 7 + 1;
        // The left edge is 55*(w-1)+w+1: Sunday 2, Monday 58 and so on up to Saturday 338.
        places[size_t(d - 1)] = {true, Day_Button_Width * (weekday - 1) + weekday + 1, top, weekday};
        // After Saturday the next day starts a row 45 pixels lower, so a month starting on a
        // Saturday has day 1 at top 29 and day 2 at top 74.
        if (weekday == 7)
            top += Day_Button_Height + 1;
    }
    return places;
}

Day_Colours Colours_Of_Day(int weekday, bool selected)
{
    QColor text = weekday == 1 || weekday == 7 ? QColor(255, 0, 0) : QColor(0, 0, 0);
    Day_Colours colours {{text, text, text}, {QColor(255, 255, 255), QColor(255, 255, 255)}};
    if (selected) {
        // The under-the-mouse colour, text[1], keeps the weekday colour.
        colours.text[0] = colours.text[2] = QColor(128, 0, 0);
        colours.face = {QColor(255, 128, 0), QColor(255, 128, 0)};
    }
    return colours;
}

int Step_Value(double value, int step, int max, int min)
{
    double v = std::trunc(value);
    // Infinite, NaN or huge values count as 0, so the int conversions below cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        v = 0;
    if (max == 0)
        return int(v) + step;
    // Example: value 23, step 1, max 23, min 0 gives 0; value 0, step -1 gives 23.
    if (v + step - max > Tolerance)
        return min;
    if (v + step - min < -Tolerance)
        return max;
    return int(v) + step;
}

Clock_Hands Hands_At(int hour, int minute, int second)
{
    // The hour hand moves one unit per 12 minutes: at 3:30 this is 15 + 2.5 - 15 = 2.5, truncated
    // to 2. The minute hand ignores seconds.
    double hour_u = std::trunc(hour * 5 + minute / 12.0 - 15);
    return {Hand_End(hour_u, 35), Hand_End(minute - 15, 47), Hand_End(second - 15, 60)};
}

std::string Time_Text(int hour, int minute, int second)
{
    // "0" plus the number, keeping the last two characters: 7 gives "07", and 12 gives "12".
    auto two = [](int n) { return Text::Right("0" + std::to_string(n), 2); };
    return two(hour) + " : " + two(minute) + " : " + two(second);
}

std::string Date_Text(const QDate &date) { return CnCalendar::Format(date, G("%y年%m月%d日")); }

std::string Describe_Date(const QDate &date)
{
    if (!date.isValid())
        return {};
    CnCalendar::Lunar_Date lunar = CnCalendar::To_Lunar(date);
    std::string text = "[" + CnCalendar::Calendar_Text(date) + "] [" + Date_Text(date) + "]";
    text += G("  [农历]:") + std::to_string(lunar.year) + "-" + std::to_string(lunar.month) + "-" +
            std::to_string(lunar.day);
    text += G("  [闰月]:") + G(lunar.leap ? "真" : "假");
    std::string term = CnCalendar::Solar_Term(date);
    // An empty term means the date is not a solar-term day, and nothing is added.
    if (!term.empty())
        text += G("  [节气]:") + term;
    return text;
}

QDate Date_Of_Fields(std::string_view year, std::string_view month, std::string_view day)
{
    // Joins the fields as "2006-3-7" for the platform parser.
    return Clock::From_Text(std::string(year) + "-" + std::string(month) + "-" + std::string(day)).date();
}

std::string Check_Hour_Minute(std::string_view hour, std::string_view minute, bool memo_page)
{
    std::string prefix = G(memo_page ? "备忘录设置错误! > " : "闹铃设置错误! > ");
    if (!In_Range(hour, 23))
        return prefix + G("小时输入错误!");
    if (!In_Range(minute, 59))
        return prefix + G("分钟输入错误!");
    return {};
}

std::string Two_Digits(std::string_view field)
{
    // The field is parsed as a number and printed again, then cut to its last two characters: "7"
    // becomes "007", then "07".
    return Text::Right("00" + Text::From_Number(Text::To_Number(field)), 2);
}

std::string Alarm_Body(std::string_view hour, std::string_view minute)
{
    return Two_Digits(hour) + ":" + Two_Digits(minute);
}

std::string Memo_Body(const QDate &date, std::string_view hour, std::string_view minute)
{
    // Each part is padded with zeros and cut to length, so month 3 gives "003-" and then "03-".
    // The result is the date followed by Alarm_Body.
    return Text::Right("00" + CnCalendar::Format(date, "%y-"), 5) +
           Text::Right("00" + CnCalendar::Format(date, "%m-"), 3) +
           Text::Right("00" + CnCalendar::Format(date, "%d-"), 3) + Alarm_Body(hour, minute);
}

Memo_Parts Split_Memo_Body(std::string_view body)
{
    // The date comes from the first ten bytes and the minute from the last two.
    return {Clock::From_Text(Text::Left(body, 10)).date(), Text::Middle(body, 12, 2), Text::Right(body, 2)};
}

bool Is_Mp3_Path(std::string_view path) { return Text::To_Lower_Ascii(Text::Right(path, 4)) == ".mp3"; }

} // namespace Calendar_Logic
