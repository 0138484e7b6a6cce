#include "platform/core/Codec.h"

#include <cstdint>
#include <string>

// Any bytes as GBK: decoding never crashes, bytes kept through UTF-8 come back unchanged, and
// every character of a decoded text encodes back to bytes that decode to the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    if (Codec::From_Utf8_Keeping_Bytes(Codec::To_Utf8_Keeping_Bytes(bytes)) != bytes)
        __builtin_trap();
    const QString text = Codec::To_Unicode(bytes);
    if (Codec::To_Unicode(Codec::From_Unicode(text)) != text)
        __builtin_trap();
    Codec::From_Utf8(bytes);
    Codec::From_Utf8_Keeping_Bytes(bytes);
    return 0;
}
