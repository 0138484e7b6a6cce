#pragma once

#include <QDateTime>
#include <string>
#include <string_view>

// Date-time values to the second, and the clock, which tests can set.
namespace Clock {

/** The current local date-time (the set one in tests). */
QDateTime Now();

/** Fixes the clock at this moment (it then stands still); an invalid value lets it run again. */
void Set_Now(const QDateTime &moment);

/** Moves a fixed clock on by seconds. */
void Advance(int seconds);

int Year(const QDateTime &t);
int Month(const QDateTime &t);
int Day(const QDateTime &t);
int Hour(const QDateTime &t);
int Minute(const QDateTime &t);
int Second(const QDateTime &t);
/** 1 Sunday .. 7 Saturday. */
int Weekday(const QDateTime &t);
/** Days in the month, 0 for a month outside 1..12. */
int Days_In_Month(int year, int month);

/**
 * Reads "YYYY-MM-DD", "YYYY/MM/DD", "YYYY年MM月DD日" (GBK), each optionally followed by
 * " HH:MM[:SS]"; an invalid QDateTime when the text is no date.
 */
QDateTime From_Text(std::string_view text);

/** A date-time from its parts; invalid when a part is out of range. */
QDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace Clock
