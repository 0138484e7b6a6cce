#pragma once

#include <fstream>
#include <string>

// What this process read, as the kernel counts it: a test asserts how much a reader read instead
// of how long it took.
namespace Process_Io {

/** Bytes this process's read calls returned so far ("rchar" of /proc/self/io); -1 when unknown. */
inline long long Bytes_Read()
{
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("rchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

} // namespace Process_Io
