#include "platform/picture/Picture.h"

#include "platform/picture/Picture_Helper.h"

#include <atomic>

namespace {

std::atomic<int> g_ended {0};

} // namespace

namespace Picture {

QImage Decode_Nearest(std::string_view bytes, int size, const Limits &limits)
{
    if (bytes.empty())
        return {};
    bool ended = false;
    QImage image = Picture_Helper::Decode(bytes, size, limits, ended);
    if (ended)
        ++g_ended;
    return image;
}

QImage Decode(std::string_view bytes, const Limits &limits)
{
    return Decode_Nearest(bytes, 0, {limits.largest_side, limits.largest_pixels, 1, limits.longest_ms});
}

int Ended_Decodes() { return g_ended.load(); }

} // namespace Picture
