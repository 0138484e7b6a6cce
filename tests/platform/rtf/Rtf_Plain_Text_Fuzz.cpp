// Fuzz target of the plain-text reading that the diary's search runs over every day file:
// any input reads without crashing, in time linear in its length.
#include "platform/rtf/Rtf_Plain_Text.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Rtf::Read_Plain_Text(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
