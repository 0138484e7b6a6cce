#include "platform/picture/Picture.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

/** Vector pictures draw their text with the fonts of a running application, as in the program. */
void Start_Application()
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Start_Application();
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Picture::Limits limits = Picture::Icon_Limits;
    // At the largest size the program shows an icon at; whatever the frame, never beyond the limits.
    // Decoded here, as the picture helper program decodes it, so that the sanitizers watch the decoder.
    const QImage frame = Picture::Decode_Nearest_Here(bytes, 32, limits);
    if (frame.width() > limits.largest_side || frame.height() > limits.largest_side)
        __builtin_trap();
    return 0;
}
