/*
 * Keeps one process-wide registry of background work under a single mutex, keyed by ids that only
 * rise, so walking the map gives registration order. A Registration adds its entry when built and
 * erases it when destroyed; Names and Any see only the Ask entries, while Wait_All waits for every
 * entry. Cancel_All raises the quitting flag and calls each cancel; Wait_All then pumps until the
 * registry is empty or time runs out, and lowers the flag on either return.
 */
#include "platform/core/Running_Work.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace {

struct Entry
{
    std::string name;
    std::function<void()> cancel;
    Running_Work::On_Quit on_quit;
};

std::mutex g_mutex;
std::map<unsigned long long, Entry> g_work; // by id: registration order
unsigned long long g_next_id = 1;
// Atomic so Quitting can be read from any thread without taking the mutex.
std::atomic<bool> g_quitting {false};

// Unlike Any, this counts End_Quietly entries too, which is what Wait_All must wait for.
bool Any_At_All()
{
    std::lock_guard lock(g_mutex);
    return !g_work.empty();
}

} // namespace

Running_Work::Registration::Registration(std::string name, std::function<void()> cancel, On_Quit on_quit)
{
    std::lock_guard lock(g_mutex);
    m_id = g_next_id++;
    g_work.emplace(m_id, Entry {std::move(name), std::move(cancel), on_quit});
}

Running_Work::Registration::~Registration()
{
    std::lock_guard lock(g_mutex);
    g_work.erase(m_id);
}

// Goes through Names, so a registry holding only End_Quietly work answers false.
bool Running_Work::Any() { return !Names().empty(); }

std::vector<std::string> Running_Work::Names()
{
    std::lock_guard lock(g_mutex);
    std::vector<std::string> names;
    for (const auto &[id, entry] : g_work)
        if (entry.on_quit == On_Quit::Ask)
            names.push_back(entry.name);
    return names;
}

void Running_Work::Cancel_All()
{
    g_quitting = true;
    // Copied under the lock so that a cancel which destroys its Registration, whose destructor
    // takes the same mutex, is not called while the lock is held.
    std::vector<std::function<void()>> cancels;
    {
        std::lock_guard lock(g_mutex);
        for (const auto &[id, entry] : g_work)
            cancels.push_back(entry.cancel);
    }
    for (const auto &cancel : cancels) // outside the lock: a cancel may end its work at once
        if (cancel)
            cancel();
}

bool Running_Work::Wait_All(int timeout_ms, const std::function<void()> &pump)
{
    // Its destructor clears the flag on both the timeout return and the success return.
    struct End_Quit
    {
        ~End_Quit() { g_quitting = false; }
    } end_quit;
    // With timeout_ms of 0 or less the deadline has already passed: false at once if work remains,
    // true if none, and pump is never called.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Any_At_All()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Pump must let workers finish and unregister; if it never does, this loop spins until the
        // deadline.
        pump();
    }
    return true;
}

bool Running_Work::Quitting() { return g_quitting.load(); }
