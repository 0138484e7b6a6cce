#pragma once

#include <fstream>
#include <string>

// This process's memory as the kernel counts it, for the benchmarks' figures.
namespace Process_Memory {

/** A "Vm…" line of /proc/self/status in kB (key with its colon, such as "VmRSS:"); -1 when absent. */
inline long Status_Kb(const char *key)
{
    std::ifstream status("/proc/self/status");
    const std::string wanted(key);
    for (std::string line; std::getline(status, line);)
        if (line.rfind(wanted, 0) == 0)
            return std::stol(line.substr(wanted.size()));
    return -1;
}

inline long Resident_Kb() { return Status_Kb("VmRSS:"); }
/** The peak resident size since the start or the last Reset_Peak. */
inline long Peak_Kb() { return Status_Kb("VmHWM:"); }
/** The peak of the address space since the start: an allocation counts here even before it is touched. */
inline long Peak_Address_Space_Kb() { return Status_Kb("VmPeak:"); }
inline void Reset_Peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace Process_Memory
