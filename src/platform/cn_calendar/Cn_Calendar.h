#pragma once

#include <QDate>
#include <string>
#include <string_view>

// The Chinese lunar calendar from 1900-01-31 (lunar 1900, first month, first day) to 2101-01-28,
// over tables generated from astronomical reference data. Pure functions: thread-safe and
// independent of the locale. Texts are GBK.
namespace CnCalendar {

struct Lunar_Date
{
    int year = 0;  // the lunar year, named after the Gregorian year in which it begins
    int month = 0; // 1..12; 0 when the date lies outside the supported range
    int day = 0;   // 1..30
    bool leap = false;
};

/** The lunar date of a Gregorian date; all parts zero outside the supported range. */
Lunar_Date To_Lunar(const QDate &date);

/** The calendar text of a date, "甲辰(龙)年正月初一" or "癸卯(兔)年闰二月廿九"; "" outside the range. */
std::string Calendar_Text(const QDate &date);

/** The solar term that falls on the date (China time), such as "立春"; "" on other days. */
std::string Solar_Term(const QDate &date);

/** The lunar month's name: "正月", "二月" .. "十月", "冬月", "腊月", with "闰" before a leap month. */
std::string Month_Name(int month, bool leap);

/** The lunar day's name: "初一" .. "初十", "十一" .. "二十", "廿一" .. "廿九", "三十". */
std::string Day_Name(int day);

/** The year's stem-and-branch name with its animal, "甲辰(龙)". */
std::string Year_Name(int lunar_year);

/**
 * The date formatted by pattern: %y is the full year, %m the month and %d the day (plain
 * decimals without leading zeros); every other byte is copied. An invalid date gives "" parts.
 */
std::string Format(const QDate &date, std::string_view pattern);

} // namespace CnCalendar
