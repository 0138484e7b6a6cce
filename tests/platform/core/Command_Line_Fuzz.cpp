#include "platform/core/Program.h"

#include <cstdint>
#include <string>
#include <vector>

// Any command line: splitting never crashes, and words quoted back one by one split again into
// the same words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> words;
    if (!Program::Split_Command_Line(line, words))
        return 0;
    std::string quoted;
    for (const std::string &word : words) {
        quoted += " '";
        for (char c : word)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "'";
    }
    std::vector<std::string> again;
    if (!Program::Split_Command_Line(quoted, again) || again != words)
        __builtin_trap();
    return 0;
}
