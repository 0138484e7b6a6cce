#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

// The process-wide values that more than one window reads: the shell sets the opened-from-menu
// flags and start parameters, the tool windows read and clear them here, and the reminder engine and
// the mini window share the re-raise permission. A value that one window alone reads lives in that
// window or its job. They live from before the main window is created until the process ends; each
// is atomic or guarded, so any thread may read it.
//
// Values whose types belong to another subsystem (the current mail account, the search engine
// table, the catalog XML document) are kept by that subsystem beside their types, under the same
// rules.

using Flag = std::atomic<int>;

/** A value that is read and replaced whole under its own lock. */
template <typename T>
class Guarded final
{
public:
    T Get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Set(T value)
    {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value {};
};

struct Process_State
{
    // Reminders
    Flag Mini_Window_Raise_Allowed {0};

    // Tool opening: opened-from-menu flags and start parameters
    Flag Calendar_Opened_From_Menu {0};
    Flag Quick_Start_Opened_From_Menu {0};
    std::atomic<int> Quick_Start_Mode {0};
    std::atomic<int> Registry_Backup_Mode {0};
    Flag Registry_Backup_Opened_From_Menu {0};
    Flag Weather_Opened_From_Menu {0};
    Flag Mail_Sender_Opened_From_Menu {0};
    Flag Login_Opened_From_Menu {0};
    std::atomic<int> Login_Target {0};
    Flag Net_Disk_Opened_From_Menu {0};
    Flag Process_Manager_Opened_From_Menu {0};
    Flag Diary_Opened_From_Menu {0};
    Flag Search_Opened_From_Menu {0};
    Flag Cd_Drive_Opened_From_Menu {0};
    Flag Database_Browser_Opened_From_Menu {0};

    // Launcher
    Guarded<std::string> Quick_Start_File_Path;
};

/** The one process-wide state; created with its initial values on first use. */
Process_State &State();

/** Releases the state and creates it afresh with the initial values (start-up and tests). */
void Reset_State();

/** Registers the clean-up that releases the state when the process ends. */
void Register_State_Clean_Up();
