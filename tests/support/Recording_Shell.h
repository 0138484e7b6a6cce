#pragma once

#include "common/Shell_Link.h"

#include <set>
#include <vector>

// A shell that records what tool windows ask of it, installed for as long as it lives. Opening
// a tool marks it loaded; tests mark or unmark tools loaded as their case needs.
class Recording_Shell final : public Shell_Link::Shell
{
public:
    Recording_Shell() { Shell_Link::Install(this); }
    ~Recording_Shell() override { Shell_Link::Install(nullptr); }
    Recording_Shell(const Recording_Shell &) = delete;
    Recording_Shell &operator=(const Recording_Shell &) = delete;

    std::vector<Shell_Link::Tool> opened;
    std::set<Shell_Link::Tool> loaded;
    bool main_window_loaded = true;
    int restored = 0, minimised = 0, reloaded = 0;
    std::vector<int> reminder_timer;
    std::vector<bool> busy;

    bool Open_Tool(Shell_Link::Tool tool, const Shell_Link::Open_Request &) override
    {
        opened.push_back(tool);
        loaded.insert(tool);
        return true;
    }
    bool Tool_Loaded(Shell_Link::Tool tool) override { return loaded.count(tool) != 0; }
    bool Main_Window_Loaded() override { return main_window_loaded; }
    void Restore_Main_Window() override { ++restored; }
    void Minimise_Main_Window() override { ++minimised; }
    void Reload_Launcher_Trees() override { ++reloaded; }
    void Set_Reminder_Timer(int ms) override { reminder_timer.push_back(ms); }
    void Set_Mini_Window_Busy(bool on) override { busy.push_back(on); }
};
