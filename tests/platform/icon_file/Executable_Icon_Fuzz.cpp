#include "platform/icon_file/Icon_File.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string icon =
        Icon_File::Executable_Icon(std::string_view(reinterpret_cast<const char *>(data), size)).value_or("");
    // A found icon is a whole .ico file: its header counts at least one picture.
    if (!icon.empty() && (icon.size() < 22 || icon[2] != 1))
        __builtin_trap();
    return 0;
}
