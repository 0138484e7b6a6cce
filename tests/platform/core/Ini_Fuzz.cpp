#include "platform/core/Ini.h"

#include <cstdint>
#include <string>

// INI text of any bytes: reading and writing never crash, and a write is read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    Ini::Read_Text(text, "s", "k", "d");
    std::string written = Ini::Write_Text(text, "s", "k", "value");
    if (Ini::Read_Text(written, "s", "k", "") != "value")
        __builtin_trap();
    Ini::Write_Text(written, "s", "k", std::nullopt);
    return 0;
}
