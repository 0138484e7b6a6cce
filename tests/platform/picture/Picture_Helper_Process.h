#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

// The picture helper process this process runs, as tests watch it.
namespace Picture_Helper_Process {

/** The picture helper this process runs; 0 when there is none. */
inline pid_t Pid()
{
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t name_end = line.rfind(')');
        if (line.find("(zanto-picture)") == std::string::npos || name_end == std::string::npos)
            continue;
        std::istringstream fields(line.substr(name_end + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == getpid())
            return pid_t(std::stol(entry.path().filename().string()));
    }
    return 0;
}

} // namespace Picture_Helper_Process
