#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Picture::Limits limits = Picture::Icon_Limits;
    const QImage frame = Picture::Decode_Nearest(bytes, limits.largest_side, limits);
    if (frame.width() > limits.largest_side || frame.height() > limits.largest_side)
        __builtin_trap();
    const QImage icon = Icon_File::Read(bytes, 16);
    if (!icon.isNull() && icon.size() != QSize(16, 16))
        __builtin_trap();
    return 0;
}
