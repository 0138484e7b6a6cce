// Cost of the reminder tick with 1,000 alarms and 1,000 memos, memory over 100,000 ticks, and the
// time to read and parse the head of a list file four times the size that is read.
// Not a test: it prints figures. Run: build/tests/calendar/bench_reminder_engine
#include "Benchmark.h"
#include "Process_Memory.h"
#include "calendar/Reminder_Engine.h"
#include "calendar/Reminder_Files.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace {

// Counts each reminder by its mode, mode 3 as an alarm and any other as a memo. The tray and
// window calls do nothing, so the figures time the engine alone.
class Counting_Host : public Reminder_Host
{
public:
    void Show_Reminder(int mode, const std::string &) override { ++(mode == 3 ? alarms : memos); }
    void Set_Tray_Icon_Again() override { }
    void Raise_Mini_Window() override { }
    int alarms = 0;
    int memos = 0;
};

// Pads to two digits: 7 gives "07" and 23 gives "23". Callers pass only 0 to 59.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Writes 1,000 random alarm times, plus 1,000 memos at those times on day 7 or 8, each with a
// two-line text. Every tick then scans lists of that length.
void Write_Lists(std::mt19937 &random)
{
    std::vector<std::string> alarms, memos;
    for (int i = 0; i < 1000; ++i) {
        alarms.push_back(Two(int(random() % 24)) + ":" + Two(int(random() % 60)));
        std::string memo = "2006-03-" + Two(7 + int(random() % 2)) + "-" + alarms.back();
        memos.push_back(memo);
        Reminder_Files::Write_Memo_Text(memo, G("第一行\r\n第二行"));
    }
    Reminder_Files::Save_List_File(alarms, Reminder_Files::Alarm_List, Reminder_Files::Alarm_List_File());
    Reminder_Files::Save_List_File(memos, Reminder_Files::Memo_List, Reminder_Files::Memo_List_File());
}

/** Reads and parses an oversized alarm list once; prints the time (the file is put back after). */
void Huge_List_Figures()
{
    const std::string saved = Reminder_Files::Read_List_Text(Reminder_Files::Alarm_List_File());
    std::string huge;
    // Each entry is 8 bytes, so the loop stops at the first multiple of 8 at or above four times
    // the read limit.
    while (huge.size() < 4 * Reminder_Files::Max_List_Bytes)
        huge += "08:00%t|";
    std::ofstream(Reminder_Files::Alarm_List_File(), std::ios::binary) << huge;
    const auto start = std::chrono::steady_clock::now();
    // Times the whole load, reading the head and parsing it. The count shows how many entries that
    // head held.
    const size_t bodies = Reminder_Files::Load_List_File(Reminder_Files::Alarm_List_File()).size();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("huge list file (%zu MiB): head read and parsed in %.1f ms (%zu entries)\n", huge.size() >> 20, ms,
                bodies);
    // Puts back the list saved at the start, so the huge file does not stay behind.
    std::ofstream(Reminder_Files::Alarm_List_File(), std::ios::binary) << saved;
}

} // namespace

int Benchmark::Run()
{
    std::mt19937 random(2006);
    Write_Lists(random);
    // From midnight, 100,000 one-second ticks run about 27 h 46 min, past the next midnight, so
    // memos of both days come due.
    Clock::Set_Now(Clock::Make(2006, 3, 7, 0, 0, 0));

    Counting_Host host;
    Reminder_Engine engine(host);
    constexpr int Ticks = 100000;
    long rss_after_warm_up = 0;
    std::vector<double> tick_ms(Ticks, 0.0); // touched before measuring, so it adds no growth
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Ticks; ++i) {
        // Only the tick lies inside the timed span. The clock moves one second after it, so each
        // tick sees a new second.
        auto before = std::chrono::steady_clock::now();
        engine.On_Timer_Tick();
        tick_ms[size_t(i)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        Clock::Advance(1);
        // Memory is first sampled after 1,000 ticks so that start-up allocations are not counted
        // as growth.
        if (i == 1000)
            rss_after_warm_up = Process_Memory::Resident_Kb();
    }
    double total_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    long rss_end = Process_Memory::Resident_Kb();
    std::printf("ticks: %d (alarms shown %d, memos shown %d)\n", Ticks, host.alarms, host.memos);
    std::printf("list files: %lld + %lld bytes\n",
                static_cast<long long>(Reminder_Files::Read_List_Text(Reminder_Files::Alarm_List_File()).size()),
                static_cast<long long>(Reminder_Files::Read_List_Text(Reminder_Files::Memo_List_File()).size()));
    // Sorting lets percentiles be read by index: with 100,000 samples the median is element 50,000
    // and the 99th percentile element 99,000.
    std::sort(tick_ms.begin(), tick_ms.end());
    std::printf("mean tick: %.4f ms, median %.4f ms, 99th percentile %.4f ms, slowest %.3f ms\n", total_ms / Ticks,
                tick_ms[Ticks / 2], tick_ms[Ticks * 99 / 100], tick_ms.back());
    std::printf("resident memory: %ld KiB after 1,000 ticks, %ld KiB after %d ticks (growth %ld KiB)\n",
                rss_after_warm_up, rss_end, Ticks, rss_end - rss_after_warm_up);
    Huge_List_Figures();
    return 0;
}
