#pragma once

#include <QDateTime>

#include <array>
#include <string>
#include <string_view>

/** What the reminder engine needs from the main window, which drives it from its 1000 ms timer. */
class Reminder_Host
{
public:
    virtual ~Reminder_Host() = default;
    /**
     * Loads the calendar window when it is not loaded and shows a fired reminder in it:
     * mode 3 an alarm, mode 4 a memo with its note.
     */
    virtual void Show_Reminder(int mode, const std::string &memo_note) = 0;
    /** Sets the tray icon again, with the start-up icon and the tip "超级网络工具ZANTO". */
    virtual void Set_Tray_Icon_Again() = 0;
    /** Switches the mini window's always-on-top off and on, when it is loaded and may be re-raised. */
    virtual void Raise_Mini_Window() = 0;
};

/**
 * Decides once a second whether an alarm or a memo is due. The alarm and memo list files are read
 * on every tick (nothing is cached), so a change saved by the calendar window counts at once.
 */
class Reminder_Engine
{
public:
    enum Mode { Alarm_Fired = 3, Memo_Fired = 4 };

    /** The keys of a minute: daily "HH:MM%t", yearly "MM-DD-HH:MM%m", dated "YYYY-MM-DD-HH:MM%y". */
    using Minute_Keys = std::array<std::string, 3>;
    static Minute_Keys Keys_Of(const QDateTime &moment);

    /**
     * The keys that fired in one minute, for one list. A key is held back for the rest of the
     * minute it names and no longer, so a daily alarm rings again the next day.
     */
    struct Fired_Keys
    {
        std::string minute; // the dated key of the minute the slots belong to
        Minute_Keys slots;
    };

    /**
     * True when a key of the current minute occurs in the list text (letter case ignored) and no key
     * of this list fired in this minute yet; the key is given back and held.
     */
    static bool Check_Due(std::string_view list_text, Fired_Keys &fired, std::string &key);

    explicit Reminder_Engine(Reminder_Host &host);

    /** One tick: at most one reminder, the tray icon every 60th tick, the mini window re-raised. */
    void On_Timer_Tick();

private:
    bool Check_Alarms();
    bool Check_Memos();
    static void Delete_Fired_Alarm(const std::string &key);

    Reminder_Host &m_host;
    Fired_Keys m_fired_alarms;
    Fired_Keys m_fired_memos;
    std::string m_memo_reminder_text; // the note of the last memo shown
    int m_tray_refresh_counter = 0;   // ticks since the tray icon was last set
};
