/*
 * Decodes pictures through Picture_Helper::Decode and counts, for each reason, the decodes that
 * were ended, in process-wide atomic counters that Ended_Decodes reads back.
 */
#include "platform/picture/Picture.h"

#include "platform/picture/Picture_Helper.h"

#include <atomic>
#include <optional>

namespace {

// Indexed by the value of Ended_By, one counter for each of its three enumerators.
std::atomic<int> g_ended[3] {};

} // namespace

namespace Picture {

QImage Decode_Nearest(std::string_view bytes, int size, const Limits &limits, const std::atomic<bool> *stop)
{
    // Empty bytes give a null image without calling the helper, and are not counted.
    if (bytes.empty())
        return {};
    std::optional<Ended_By> ended;
    QImage image = Picture_Helper::Decode(bytes, size, limits, ended, stop);
    if (ended)
        ++g_ended[int(*ended)];
    return image;
}

QImage Decode(std::string_view bytes, const Limits &limits)
{
    Limits first = limits;
    // Looking at one frame leaves the first frame as the only candidate, whatever size is asked.
    first.largest_frames = 1;
    return Decode_Nearest(bytes, 0, first);
}

int Ended_Decodes()
{
    int ended = 0;
    for (const std::atomic<int> &count : g_ended)
        ended += count.load();
    return ended;
}

int Ended_Decodes(Ended_By reason) { return g_ended[int(reason)].load(); }

} // namespace Picture
