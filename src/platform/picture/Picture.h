#pragma once

#include <QImage>

#include <string_view>
#include <vector>

// Decoding of picture files from outside (catalog icons, icons inside executables, diary and
// weather pictures): every frame is checked against limits on its size before it is decoded, so
// a small file that claims a huge picture costs no memory; before that, the bytes pass
// Picture_Check, so no decoder allocates what a chunk or an entry of the file only claims.
namespace Picture {

struct Limits
{
    int largest_side;      // pixels, width and height each
    qint64 largest_pixels; // width times height of one frame
    int largest_frames;    // frames looked at, in file order
};

/** Icons: frames of up to 1024 x 1024 pixels, at most 64 of them. */
constexpr Limits Icon_Limits {1024, 1024 * 1024, 64};
/** Pictures shown whole: up to 16384 pixels a side and 32 megapixels (128 MB at 32 bits a pixel). */
constexpr Limits Photo_Limits {16384, 32 * 1024 * 1024, 1};

/** The frames of the bytes that are within the limits, in file order; empty when there are none. */
std::vector<QImage> Decode_Frames(std::string_view bytes, const Limits &limits);

/** The first frame within the limits; a null image when there is none. */
QImage Decode(std::string_view bytes, const Limits &limits = Photo_Limits);

} // namespace Picture
