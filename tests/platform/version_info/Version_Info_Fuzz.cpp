// Reads version resources from arbitrary bytes: no crash, no read outside the input, bounded memory.
#include "platform/version_info/Version_Info.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    Version_Info::Resource resource = Version_Info::Parse(bytes).value_or(Version_Info::Resource {});
    Version_Info::Translation_Key(resource);
    Version_Info::Value(resource, "CompanyName");
    return 0;
}
