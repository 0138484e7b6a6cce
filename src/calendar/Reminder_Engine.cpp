/*
 * Decides once a tick whether an alarm or a memo is due in the current minute. On_Timer_Tick
 * rereads the alarm list through Reminder_Files and reads the memo list only when no alarm fired.
 * Check_Due matches the minute's three keys against the list text and remembers, per list, which
 * key fired, so a list fires once per minute. A fired alarm is removed from its file when
 * ring-once is set, and a fired memo's note is read and handed to the host. Every 60th tick the
 * tray icon is set again, and every tick the mini window is re-raised.
 */
#include "calendar/Reminder_Engine.h"

#include "calendar/Reminder_Files.h"
#include "common/Common.h"
#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace {

// Keeps the last two characters of the zero-padded text: 7 gives "007" and then "07", and 12 gives
// "0012" and then "12".
std::string Two_Digits(int number) { return Text::Right("00" + std::to_string(number), 2); }

} // namespace

// For 9:05 the daily key is "09:05%t". The month and day parts are each padded to three characters
// (for example "3-" becomes "03-") in front of it, with "%m", and the dated key puts Format(date,
// "%y-") in front of that, with "%y".
Reminder_Engine::Minute_Keys Reminder_Engine::Keys_Of(const QDateTime &moment)
{
    QDate date = moment.date();
    std::string daily = Two_Digits(Clock::Hour(moment)) + ":" + Two_Digits(Clock::Minute(moment));
    std::string yearly = Text::Right("00" + CnCalendar::Format(date, "%m-"), 3) +
                         Text::Right("00" + CnCalendar::Format(date, "%d-"), 3) + daily;
    std::string dated = CnCalendar::Format(date, "%y-") + yearly;
    return {daily + "%t", yearly + "%m", dated + "%y"};
}

// The dated key names the whole minute, so a new minute clears all slots. A blank list never
// fires. If any slot already fired this minute nothing more fires, and otherwise the first key
// found, in the order daily, yearly, dated, is taken; a Find result above zero counts as found.
bool Reminder_Engine::Check_Due(std::string_view list_text, Fired_Keys &fired, std::string &key)
{
    Minute_Keys keys = Keys_Of(Clock::Now());
    if (fired.minute != keys[2])
        fired = Fired_Keys {keys[2], {}};
    if (Text::Trim(list_text).empty())
        return false;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (fired.slots[i] == keys[i])
            return false;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (Text::Find(list_text, keys[i], 1, true) > 0) {
            fired.slots[i] = keys[i];
            key = keys[i];
            return true;
        }
    }
    return false;
}

Reminder_Engine::Reminder_Engine(Reminder_Host &host)
    : m_host(host)
{
}

// Alarms come first: an alarm and a memo both due at 09:05 give the alarm on this tick and the
// memo on a later tick of the same minute, since the memo's slots are still empty.
void Reminder_Engine::On_Timer_Tick()
{
    if (!Check_Alarms())
        Check_Memos();
    // 60 ticks of the 1000 ms timer is about once a minute.
    if (++m_tray_refresh_counter >= 60) {
        m_tray_refresh_counter = 0;
        m_host.Set_Tray_Icon_Again();
    }
    m_host.Raise_Mini_Window();
}

bool Reminder_Engine::Check_Alarms()
{
    std::string key;
    if (!Check_Due(Reminder_Files::Read_List_Text(Reminder_Files::Alarm_List_File()), m_fired_alarms, key))
        return false;
    // With ring-once set, the fired key is taken out of the file, so that alarm does not ring on a
    // later day.
    if (Reminder_Files::Read_Ring_Once())
        Delete_Fired_Alarm(key);
    m_host.Show_Reminder(Alarm_Fired, {});
    return true;
}

bool Reminder_Engine::Check_Memos()
{
    std::string key;
    if (!Check_Due(Reminder_Files::Read_List_Text(Reminder_Files::Memo_List_File()), m_fired_memos, key))
        return false;
    // Drops the two-character marker ("%t", "%m" or "%y") to get the body under which the memo's
    // note is stored.
    std::string body = key.substr(0, key.size() - 2);
    m_memo_reminder_text = G("    提示说明:") + Reminder_Files::Read_Memo_Text(body);
    m_host.Show_Reminder(Memo_Fired, m_memo_reminder_text);
    return true;
}

// Removes every copy of the key, ignoring case, then joins the bars it leaves. For example,
// "a%t|09:05%t|b%t" becomes "a%t||b%t" and then "a%t|b%t". The file is written only when the text
// changed.
void Reminder_Engine::Delete_Fired_Alarm(const std::string &key)
{
    std::string path = Reminder_Files::Alarm_List_File();
    if (!Files::Exists(path))
        return; // the lock would create it
    // The calendar's pages change the file under the same lock: neither writes over the other.
    const Files::File_Lock lock(path);
    // The whole file is rewritten; one beyond any list's size is left alone rather than read whole.
    const std::optional<std::string> before = Files::Try_Read_File(path, Reminder_Files::Max_List_Bytes);
    // Returns without writing when the lock is not held or the file cannot be read within
    // Max_List_Bytes.
    if (!lock.Held() || !before)
        return;
    std::string text = Common::Replace_All_Ignore_Case(*before, key, "");
    text = Common::Replace_All_Ignore_Case(text, "||", "|");
    if (text != *before)
        Files::Write_File(path, text);
}
