#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

// The process-wide values that more than one window reads: the shell sets the start parameters,
// the tool windows read them here, and the reminder engine and the mini window share the re-raise
// permission. A value that one window alone reads lives in that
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

    // Tool opening: start parameters
    std::atomic<int> Registry_Backup_Mode {0};
    std::atomic<int> Login_Target {0};

    // Launcher
    Guarded<std::string> Quick_Start_File_Path;
};

/** The one process-wide state; created with its initial values on first use. */
Process_State &State();

/** Releases the state and creates it afresh with the initial values (start-up and tests). */
void Reset_State();

/** Registers the clean-up that releases the state when the process ends. */
void Register_State_Clean_Up();
