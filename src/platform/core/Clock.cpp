/*
 * Wraps the local clock so that tests can fix it: while the shared fixed moment, guarded by one
 * mutex, is valid, it replaces the real time. The other functions are calendar helpers: part
 * accessors, a checked constructor, and a text reader that goes through Make.
 */
#include "platform/core/Clock.h"

#include "platform/core/Codec.h"

#include <QRegularExpression>

#include <mutex>

namespace {

std::mutex clock_mutex;
QDateTime fixed_now;

} // namespace

namespace Clock {

QDateTime Now()
{
    std::lock_guard lock(clock_mutex);
    if (fixed_now.isValid())
        return fixed_now;
    QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so real times have whole seconds just like fixed ones.
    return now.addMSecs(-(now.time().msec()));
}

void Set_Now(const QDateTime &moment)
{
    std::lock_guard lock(clock_mutex);
    fixed_now = moment;
}

void Advance(int seconds)
{
    std::lock_guard lock(clock_mutex);
    // A running clock is left alone.
    if (fixed_now.isValid())
        fixed_now = fixed_now.addSecs(seconds);
}

int Year(const QDateTime &t) { return t.date().year(); }
int Month(const QDateTime &t) { return t.date().month(); }
int Day(const QDateTime &t) { return t.date().day(); }
int Hour(const QDateTime &t) { return t.time().hour(); }
int Minute(const QDateTime &t) { return t.time().minute(); }
int Second(const QDateTime &t) { return t.time().second(); }
// Qt counts Monday 1 to Sunday 7; taking modulo 7 and adding 1 turns Sunday into 1 and Saturday
// into 7.
int Weekday(const QDateTime &t) { return t.date().dayOfWeek() % 7 + 1; }

int Days_In_Month(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

QDateTime Make(int year, int month, int day, int hour, int minute, int second)
{
    QDate date(year, month, day);
    QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime From_Text(std::string_view text)
{
    // Anchored only at the start, so text after the date is ignored. Missing time parts count as
    // 0, and Make rejects dates such as 2024-02-30. "2024年5月1日 8时30分" gives 2024-05-01 08:30:00.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
                       "(?:\\s*(\\d{1,2})\\s*[:：时]\\s*(\\d{1,2})(?:\\s*[:：分]\\s*(\\d{1,2}))?)?"));
    auto m = pattern.match(Codec::To_Unicode(text));
    if (!m.hasMatch())
        return {};
    auto part = [&](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    return Make(part(1), part(2), part(3), part(4), part(5), part(6));
}

} // namespace Clock
