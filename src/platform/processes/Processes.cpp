/*
 * Reads a Linux proc tree under a given root to list processes and the code files mapped into one,
 * and to end a process safely by id. List takes ids from the numeric folder names, reads each stat
 * file, and names the process by its executable link, or by the kernel's command name completed
 * from its command line. Modules merges every mapping of one path into a single record from the
 * lowest start to the highest end, and keeps only paths with some executable mapping. End signals
 * a process only while its start time still matches, and Wait_Ended polls stat until the processes
 * are gone or time runs out.
 */
#include "platform/processes/Processes.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Processes {

namespace {

// The kernel cuts a command name to this many bytes.
constexpr size_t Command_Name_Limit = 15;
// Linux adds this to an exe link whose file was removed; it is cut off so the name is still the
// file's base name.
constexpr std::string_view Deleted_Suffix = " (deleted)";

// Reads to the end of the stream rather than by a size; nullopt when the file cannot be opened or
// reading fails, an empty string for an empty file.
std::optional<std::string> Read_Whole(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::string Base_Name(std::string_view path)
{
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Only 1 to 10 decimal digits pass, so entries such as "self" are skipped; ten digits can still
// exceed 32 bits (4294967296), hence the range check.
std::optional<std::uint32_t> Parse_Id(const std::string &text)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), digit))
        return std::nullopt;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > UINT32_MAX)
        return std::nullopt;
    return std::uint32_t(value);
}

// A directory error ends the listing with the ids read so far; sorting makes List come out by
// ascending id.
std::vector<std::uint32_t> Process_Ids(const fs::path &root)
{
    std::vector<std::uint32_t> ids;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (auto id = Parse_Id(it->path().filename().string()))
            ids.push_back(*id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string Executable_Name(const fs::path &folder)
{
    std::error_code error;
    std::string target = fs::read_symlink(folder / "exe", error).string();
    if (error || target.empty())
        return {};
    if (target.ends_with(Deleted_Suffix))
        target.resize(target.size() - Deleted_Suffix.size());
    return Base_Name(target);
}

// A command name the kernel cut short is completed from argv[0] when that starts with it.
std::string Command_Name(const fs::path &folder, const std::string &comm)
{
    // Only a name of the full 15 bytes can have been cut; for example comm "long-service-na" with
    // argv[0] "/usr/bin/long-service-name" gives "long-service-name".
    if (comm.size() < Command_Name_Limit)
        return comm;
    std::string command_line = Read_Whole(folder / "cmdline").value_or("");
    // cmdline holds arguments separated by NUL bytes; an empty one, as a kernel thread has, never
    // starts with a non-empty comm, so comm is kept.
    std::string first = Base_Name(command_line.substr(0, command_line.find('\0')));
    return first.starts_with(comm) ? first : comm;
}

// A zombie ("Z") or a dead process ("X") has ended; it is only waiting for its parent.
bool Has_Ended(const std::string &state) { return state == "Z" || state == "X"; }

// Fills the record from /proc/PID/stat; false when the process is gone or the file is malformed.
bool Read_Stat(const fs::path &folder, Process_Record &record, std::string &comm)
{
    auto stat = Read_Whole(folder / "stat");
    if (!stat)
        return false;
    // rfind, because the name itself may hold ')' or blanks: in "12 (a) b) S 1 ..." the name is
    // "a) b" and the fields start at "S".
    size_t open = stat->find('('), close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    comm = stat->substr(open + 1, close - open - 1);
    std::istringstream fields(stat->substr(close + 1));
    std::vector<std::string> after(std::istream_iterator<std::string>(fields), {});
    // After the name: state(0) ppid(1) ... nice(16) num_threads(17) itrealvalue(18) starttime(19).
    if (after.size() < 20 || Has_Ended(after[0]))
        return false;
    record.Start_Time = std::strtoull(after[19].c_str(), nullptr, 10);
    record.Parent_Id = std::uint32_t(std::strtoul(after[1].c_str(), nullptr, 10));
    record.Priority_Base = int(std::strtol(after[16].c_str(), nullptr, 10));
    record.Threads = std::uint32_t(std::strtoul(after[17].c_str(), nullptr, 10));
    return true;
}

struct Mapping
{
    std::uint64_t Start = 0, End = 0;
    bool Executable = false;
    std::string Path;
};

// "start-end perms offset dev inode   path": the path runs to the end of the line, blanks included.
std::optional<Mapping> Parse_Mapping(const std::string &line)
{
    std::istringstream in(line);
    std::string range, perms, offset, device, inode;
    if (!(in >> range >> perms >> offset >> device >> inode))
        return std::nullopt;
    Mapping mapping;
    std::string rest;
    std::getline(in, rest);
    // Anonymous mappings have no path and pseudo names like "[heap]" do not start with '/', so
    // neither becomes a module.
    size_t path_start = rest.find_first_not_of(' ');
    if (path_start == std::string::npos || rest[path_start] != '/')
        return std::nullopt;
    mapping.Path = rest.substr(path_start);
    size_t dash = range.find('-');
    // The permissions read like "r-xp"; the third character marks execute.
    if (dash == std::string::npos || perms.size() < 3)
        return std::nullopt;
    mapping.Start = std::strtoull(range.substr(0, dash).c_str(), nullptr, 16);
    mapping.End = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16);
    mapping.Executable = perms[2] == 'x';
    return mapping;
}

Module_Record New_Module(const Mapping &mapping)
{
    Module_Record module;
    std::string utf8_path = mapping.Path;
    module.Path = Codec::From_Utf8(utf8_path);
    module.Name = Codec::From_Utf8(Base_Name(utf8_path));
    module.Base_Address = mapping.Start;
    return module;
}

} // namespace

std::vector<Process_Record> List(std::string_view proc_root)
{
    fs::path root {std::string(proc_root)};
    std::vector<Process_Record> records;
    for (std::uint32_t id : Process_Ids(root)) {
        fs::path folder = root / std::to_string(id);
        Process_Record record;
        std::string comm;
        if (!Read_Stat(folder, record, comm))
            continue; // ended while the list was being read
        record.Id = id;
        std::string name = Executable_Name(folder);
        record.Name = Codec::From_Utf8(name.empty() ? Command_Name(folder, comm) : name);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<Module_Record> Modules(std::uint32_t id, std::string_view proc_root)
{
    auto maps = Read_Whole(fs::path(std::string(proc_root)) / std::to_string(id) / "maps");
    if (!maps)
        return {};
    std::vector<Module_Record> modules;
    std::vector<bool> executable;
    std::map<std::string, size_t> index_of_path;
    std::istringstream lines(*maps);
    for (std::string line; std::getline(lines, line);) {
        auto mapping = Parse_Mapping(line);
        if (!mapping)
            continue;
        // The first mapping of a path fixes its index; later ones widen its range: once it spans
        // 1000-2000, a mapping at 3000-5000 gives base 1000 and size 4000, the gap included.
        auto [it, added] = index_of_path.try_emplace(mapping->Path, modules.size());
        if (added) {
            modules.push_back(New_Module(*mapping));
            executable.push_back(false);
        }
        Module_Record &module = modules[it->second];
        std::uint64_t end = std::max(module.Base_Address + module.Base_Size, mapping->End);
        module.Base_Address = std::min(module.Base_Address, mapping->Start);
        module.Base_Size = end - module.Base_Address;
        // Both counts become the number of mappings seen for the path so far.
        module.Process_Usage = module.Global_Usage = module.Process_Usage + 1;
        executable[it->second] = executable[it->second] || mapping->Executable;
    }
    // Data files mapped only for reading (fonts, locale tables) are not modules.
    std::vector<Module_Record> code_modules;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (executable[i])
            code_modules.push_back(std::move(modules[i]));
    }
    return code_modules;
}

// The process is held by a descriptor before its start time is compared, so the signal goes to
// the process that was compared even if it ends and its id is given again meanwhile.
bool End(std::uint32_t id, std::uint64_t start_time, std::string_view proc_root)
{
    // Zero and ids above INT_MAX name no process a pid_t can hold, so no descriptor is asked for.
    if (id == 0 || id > std::uint32_t(INT_MAX))
        return false;
    const int process = int(::syscall(SYS_pidfd_open, pid_t(id), 0));
    if (process < 0)
        return false;
    Process_Record record;
    std::string comm;
    // A zombie or a process already gone fails Read_Stat, so End returns false without sending
    // anything.
    const bool same = Read_Stat(fs::path(std::string(proc_root)) / std::to_string(id), record, comm) &&
                      record.Start_Time == start_time;
    // True only when the signal was sent; End does not wait for the process to die, which
    // Wait_Ended does.
    const bool ended = same && ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0) == 0;
    ::close(process);
    return ended;
}

void Wait_Ended(const std::vector<std::uint32_t> &ids, int timeout_ms, std::string_view proc_root)
{
    fs::path root {std::string(proc_root)};
    // Running means stat reads and the state is not zombie or dead, so a zombie counts as ended
    // before its parent reaps it.
    auto running = [&](std::uint32_t id) {
        Process_Record record;
        std::string comm;
        return Read_Stat(root / std::to_string(id), record, comm);
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Every id is rechecked every 2 ms; at the deadline it returns even if some still run, and a
    // timeout of zero or less returns after one check.
    while (std::any_of(ids.begin(), ids.end(), running) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace Processes
