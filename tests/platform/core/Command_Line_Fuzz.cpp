#include "platform/core/Program.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Any command line: splitting never crashes, and words quoted back one by one split again into
// the same words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const std::optional<std::vector<std::string>> words = Program::Split_Command_Line(line);
    if (!words)
        return 0;
    std::string quoted;
    for (const std::string &word : *words) {
        quoted += " '";
        for (char c : word)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
    }
    if (Program::Split_Command_Line(quoted) != words)
        __builtin_trap();
    return 0;
}
