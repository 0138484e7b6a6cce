#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a decoder may see of picture bytes from outside. A PNG names the length of each chunk
// before the chunk, and the decoder allocates that length before reading it; a compressed text
// or colour-profile chunk inflates to whatever it likes. So a PNG is passed on rebuilt from the
// chunks that make up its pixels, each checked to lie within the bytes, and an icon file with
// each of its PNG frames rebuilt the same way. Nothing here allocates more than the bytes given.
namespace Picture_Check {

/** The bytes a decoder may see: a PNG or an icon file rebuilt as above, other pictures as they
 *  are; nothing when the bytes lie about their own layout, hold pictures that load other
 *  pictures (an SVG with an image element, a compressed SVG) or a vector picture beyond the
 *  bounds of Svg_Check.h, error then says which. At most frames icon frames are kept. */
std::optional<std::string> For_Decoder(std::string_view bytes, int frames, std::string *error = nullptr);

struct Frame_Size
{
    int64_t width = 0;
    int64_t height = 0;
};

/**
 * The size each frame of an icon file that For_Decoder passed says it has in its own header (a PNG
 * frame's, a bitmap frame's), in file order; 0 x 0 for a frame whose header says nothing. The
 * byte in the icon's directory is not asked: it cannot tell more than 256 and need not be true.
 * Empty for other pictures.
 */
std::vector<Frame_Size> Icon_Frame_Sizes(std::string_view checked);

/**
 * Whether a PNG's image data (the bytes For_Decoder passed, a PNG or frame frame of an icon file)
 * inflates to no more than the size in its header needs. The decoder inflates all of it, however
 * much more, so a few kilobytes could keep it busy for seconds; this costs one inflating of what
 * the picture needs, so it is asked of the frame to be decoded only. True for other pictures.
 */
bool Image_Data_Fits(std::string_view checked, int frame);

} // namespace Picture_Check
