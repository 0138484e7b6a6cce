#pragma once

#include <QDir>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The processes this one started, as the kernel lists them, for the search process's test and figures.
namespace Process_Tree {

/** The parent of every process now running. */
inline std::map<long, long> Parents()
{
    std::map<long, long> parents;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = entry.toLong(&number);
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        if (!number || !std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        parents[pid] = parent;
    }
    return parents;
}

/** The processes this one started, and theirs, all the way down. */
inline std::vector<long> Descendants()
{
    const std::map<long, long> parents = Parents();
    std::vector<long> found {long(getpid())};
    for (size_t i = 0; i < found.size(); ++i)
        for (const auto &[pid, parent] : parents)
            if (parent == found[i])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

/** Whether the process still runs (a zombie counts as ended). */
inline bool Running(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return false;
    return line[line.rfind(')') + 2] != 'Z';
}

inline std::string Name(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

inline long Resident_Kb(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace Process_Tree
