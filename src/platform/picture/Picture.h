#pragma once

#include <QImage>

#include <string_view>

// Decoding of picture files from outside (catalog icons, icons inside executables, diary and
// weather pictures): one frame is decoded, chosen by the sizes the frames claim in their headers
// and checked against limits on its size before it is decoded, so a small file that claims a huge
// picture, or many large ones, costs no memory; before that, the bytes pass Picture_Check, so no
// decoder allocates what a chunk or an entry of the file only claims.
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

/**
 * Of the first largest_frames frames, the one whose width is nearest to size (a larger one before
 * a smaller one), decoded alone; a null image when no frame is within the limits. A vector picture
 * within the limits but larger than size x size is drawn to fit it.
 */
QImage Decode_Nearest(std::string_view bytes, int size, const Limits &limits);

/** The first frame, when it is within the limits; a null image otherwise. */
QImage Decode(std::string_view bytes, const Limits &limits = Photo_Limits);

} // namespace Picture
