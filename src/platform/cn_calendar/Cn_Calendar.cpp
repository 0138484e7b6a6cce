/*
 * Converts Gregorian dates to lunar dates by counting days from a fixed lunar new year and walking
 * the year and month lengths from the generated tables, then names the year, month and day in
 * Chinese. Year_Starts is built at compile time from the per-year bit fields, so To_Lunar needs
 * only a binary search and one walk over at most 13 months. Solar terms are looked up by Gregorian
 * year and month in a separate day table. Every text is built in UTF-8 and converted through G.
 */
#include "platform/cn_calendar/Cn_Calendar.h"

#include "platform/cn_calendar/Cn_Calendar_Tables.h"
#include "platform/core/Codec.h"

#include <algorithm>
#include <array>

namespace CnCalendar {

namespace {

using namespace Cn_Calendar_Tables;

constexpr qint64 First_Day_Julian = 2415051; // 1900-01-31, lunar new year 1900

// Bits 13..16 of a year's entry give the month after which the leap month falls, 0 when the year
// has none; bit n gives the length of month slot n, 30 days when set, else 29.
constexpr int Leap_Month(int year_index) { return int(Lunar_Year_Info[year_index] >> 13 & 0xF); }
constexpr int Month_Count(int year_index) { return Leap_Month(year_index) ? 13 : 12; }
constexpr int Month_Length(int year_index, int slot) { return Lunar_Year_Info[year_index] >> slot & 1 ? 30 : 29; }

constexpr int Year_Length(int year_index)
{
    int days = 0;
    for (int slot = 0; slot < Month_Count(year_index); ++slot)
        days += Month_Length(year_index, slot);
    return days;
}

// Days from 1900-01-31 to the first day of each lunar year, and past the last one.
constexpr std::array<int, Lunar_Year_Count + 1> Year_Starts = [] {
    std::array<int, Lunar_Year_Count + 1> starts {};
    for (int i = 0; i < Lunar_Year_Count; ++i)
        starts[i + 1] = starts[i] + Year_Length(i);
    return starts;
}();

// Solar terms in table order: January's two first, December's two last.
constexpr const char *Term_Names[24] = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                        "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                        "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

} // namespace

Lunar_Date To_Lunar(const QDate &date)
{
    if (!date.isValid())
        return {};
    qint64 offset = date.toJulianDay() - First_Day_Julian;
    if (offset < 0 || offset >= Year_Starts.back())
        return {};
    // upper_bound finds the first year that starts after the offset, and the year before it holds
    // the date; offset 0 gives index 0, the 1900 new year.
    int index = int(std::upper_bound(Year_Starts.begin(), Year_Starts.end(), int(offset)) - Year_Starts.begin()) - 1;
    int day_in_year = int(offset) - Year_Starts[index];
    int leap_month = Leap_Month(index);
    int month = 0;
    for (int slot = 0; slot < Month_Count(index); ++slot) {
        // The leap slot directly follows the regular month of the same number. With leap month 2,
        // slots 1, 2 and 3 are month 2, leap month 2 and month 3, so the month count does not
        // advance on the leap slot.
        bool leap = leap_month && slot == leap_month;
        if (!leap)
            ++month;
        int length = Month_Length(index, slot);
        if (day_in_year < length)
            return {Lunar_First_Year + index, month, day_in_year + 1, leap};
        day_in_year -= length;
    }
    return {};
}

std::string Year_Name(int lunar_year)
{
    static constexpr const char *Stems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    static constexpr const char *Branches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                                 "午", "未", "申", "酉", "戌", "亥"};
    static constexpr const char *Animals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
    // For example, 2024 gives 2020 mod 60 = 40, stem 40 mod 10 = 0 and branch 40 mod 12 = 4, so
    // "甲辰(龙)"; the double modulo keeps years before 4 non-negative.
    int cycle = ((lunar_year - 4) % 60 + 60) % 60; // 1984 begins a cycle: 甲子
    return G(std::string(Stems[cycle % 10]) + Branches[cycle % 12] + "(" + Animals[cycle % 12] + ")");
}

std::string Month_Name(int month, bool leap)
{
    static constexpr const char *Names[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                              "七月", "八月", "九月", "十月", "冬月", "腊月"};
    if (month < 1 || month > 12)
        return {};
    return G(std::string(leap ? "闰" : "") + Names[month - 1]);
}

std::string Day_Name(int day)
{
    static constexpr const char *Tens[4] = {"初", "十", "廿", "三"};
    static constexpr const char *Units[10] = {"十", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (day < 1 || day > 30)
        return {};
    // 20 is named apart, since the tens table would give "廿十".
    if (day == 20)
        return G("二十");
    if (day == 30)
        return G("三十");
    // Day 10 takes the "初" prefix and becomes "初十"; days 11..19 use "十", so 15 becomes "十五", while
    // 1..9 become "初一".."初九".
    int tens = day == 10 ? 0 : day / 10;
    return G(std::string(Tens[tens]) + Units[day % 10]);
}

std::string Calendar_Text(const QDate &date)
{
    Lunar_Date lunar = To_Lunar(date);
    if (lunar.month == 0)
        return {};
    return Year_Name(lunar.year) + G("年") + Month_Name(lunar.month, lunar.leap) + Day_Name(lunar.day);
}

std::string Solar_Term(const QDate &date)
{
    if (!date.isValid())
        return {};
    int index = date.year() - Term_First_Year;
    if (index < 0 || index >= Term_Year_Count)
        return {};
    // Each month has two table slots, (month-1)*2 and the next one; March reads slots 4 and 5,
    // "惊蛰" and "春分".
    for (int k = (date.month() - 1) * 2; k < date.month() * 2; ++k) {
        if (Term_Days[index][k] == date.day())
            return G(Term_Names[k]);
    }
    return {};
}

std::string Format(const QDate &date, std::string_view pattern)
{
    auto number = [&](int value) { return date.isValid() ? std::to_string(value) : std::string(); };
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Only %y, %m and %d are replaced; any other %, including one at the end, is copied as is.
        if (pattern[i] == '%' && (next == 'y' || next == 'm' || next == 'd')) {
            text += number(next == 'y' ? date.year() : next == 'm' ? date.month() : date.day());
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace CnCalendar
