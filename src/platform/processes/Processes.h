#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Snapshots of the running processes and of the files mapped into one of them, read from /proc.
namespace Processes {

/** One running process, with what a Windows process snapshot gives, as Linux has it. */
struct Process_Record
{
    /** szExeFile: the file name of the process's executable (the target of /proc/PID/exe); for
        processes whose executable cannot be read (kernel threads, other users'), the kernel's
        command name, completed from argv[0] when the kernel cut it at 15 bytes. GBK. */
    std::string Name;
    /** th32ProcessID: the process id. */
    std::uint32_t Id = 0;
    /** cntUsage: Windows no longer counts it and always gives 0; Linux has no counterpart: 0. */
    std::uint32_t Usage = 0;
    /** cntThreads: the number of threads (num_threads of /proc/PID/stat). */
    std::uint32_t Threads = 0;
    /** th32ParentProcessID: the parent's process id (0 for the first process and kernel threads). */
    std::uint32_t Parent_Id = 0;
    /** pcPriClassBase: the nice value, -20 (most favoured) to 19 (least); 0 is normal. */
    int Priority_Base = 0;
    /** When the process started, in clock ticks after boot (starttime of /proc/PID/stat): with
        the id, it tells this process from a later one that was given the same id. */
    std::uint64_t Start_Time = 0;
};

/** One file mapped into a process, with what a Windows module snapshot gives, as Linux has it. */
struct Module_Record
{
    /** szModule: the file name of the mapped file. GBK. */
    std::string Name;
    /** szExePath: the mapped file's full path as /proc/PID/maps shows it. GBK. */
    std::string Path;
    /** th32ModuleID: Windows no longer uses it and always gives 1; so do we. */
    std::uint32_t Module_Id = 1;
    /** modBaseAddr: the start address of the file's lowest mapping. */
    std::uint64_t Base_Address = 0;
    /** modBaseSize: from that address to the end of the file's highest mapping, in bytes. */
    std::uint64_t Base_Size = 0;
    /** ProccntUsage: how many mappings of the file the process holds. */
    std::uint32_t Process_Usage = 0;
    /** GlblcntUsage: Windows gives the same count as ProccntUsage; so do we. */
    std::uint32_t Global_Usage = 0;
};

/**
 * The running processes in process-id order. A process that ends while it is being read is
 * left out, and so is one that has ended and only waits for its parent to collect its exit
 * status (a zombie). proc_root is where the proc file system is mounted (tests use a folder of their own).
 */
std::vector<Process_Record> List(std::string_view proc_root = "/proc");

/**
 * The files mapped executable into the process (its program and shared libraries), in address
 * order of their first mapping. Empty when the process is gone or its maps cannot be read
 * (another user's process).
 */
std::vector<Module_Record> Modules(std::uint32_t id, std::string_view proc_root = "/proc");

/**
 * Ends the process at once (SIGKILL) with the user's own rights, if the process with that id is
 * still the one that started at start_time (a process listed earlier may have ended and its id
 * gone to another). True when the signal was delivered. Id 0 and ids beyond the range of process
 * ids are refused: the kernel would read them as "every process of the group" or "every process".
 */
bool End(std::uint32_t id, std::uint64_t start_time, std::string_view proc_root = "/proc");

/** Waits up to timeout_ms until none of the processes runs any more (ended processes go at once). */
void Wait_Ended(const std::vector<std::uint32_t> &ids, int timeout_ms, std::string_view proc_root = "/proc");

} // namespace Processes
