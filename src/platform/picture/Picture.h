#pragma once

#include <QImage>

#include <atomic>
#include <string_view>

// Decoding of picture files from outside (catalog icons, icons inside executables, diary and
// weather pictures): one frame is decoded, chosen by the sizes the frames claim in their headers
// and checked against limits on its size before it is decoded, so a small file that claims a huge
// picture, or many large ones, costs no memory; before that, the bytes pass Picture_Check, so no
// decoder allocates what a chunk or an entry of the file only claims.
//
// What a decode costs cannot be bounded by checking the bytes alone (a new file can always step
// around a list of checks), so the decode runs in the picture helper program, zanto-picture beside
// the executable, under limits on its memory and on the processor time it spends: a decode that
// passes one is ended, and the picture counts as damaged. Processor time, not time on the clock,
// ends a costly decode, so an ordinary picture is still shown on a busy machine where the helper
// waits long for a processor; only a helper that blocks, or gets no processor at all, is ended by
// the clock, after far longer. One helper serves one decode after another and is ended when left
// idle; the next one starts when it is needed.
namespace Picture {

struct Limits
{
    int largest_side;            // pixels, width and height each
    qint64 largest_pixels;       // width times height of one frame
    int largest_frames;          // frames looked at, in file order
    int processor_ms = 1000;     // processor time the decode may spend, start of the helper not counted
    int address_space_mb = 1536; // the helper's address space while it decodes: libraries, file and picture
};

/** Icons: frames of up to 1024 x 1024 pixels, at most 64 of them, decoded in half a second of processor time. */
constexpr Limits Icon_Limits {1024, 1024 * 1024, 64, 500};
/** Pictures shown whole: up to 16384 pixels a side and 32 megapixels (128 MB at 32 bits a pixel). */
constexpr Limits Photo_Limits {16384, 32 * 1024 * 1024, 1, 5000};

/** Whether a picture of that size is within the limits. */
inline bool Within(QSize size, const Limits &limits)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= limits.largest_side &&
           size.height() <= limits.largest_side && qint64(size.width()) * size.height() <= limits.largest_pixels;
}

/**
 * Of the first largest_frames frames, the one whose width is nearest to size (a larger one before
 * a smaller one), decoded alone in the helper; a null image when no frame is within the limits or
 * the decode passed a limit. A vector picture within the limits but larger than size x size is
 * drawn to fit it. Once *stop is true, a decode under way is given up (a null image, not counted
 * as ended) within a fiftieth of a second.
 */
QImage Decode_Nearest(std::string_view bytes, int size, const Limits &limits, const std::atomic<bool> *stop = nullptr);

/** The first frame, when it is within the limits; a null image otherwise. */
QImage Decode(std::string_view bytes, const Limits &limits = Photo_Limits);

/** Why a decode was ended. */
enum class Ended_By {
    Processor_Time, // it spent the processor time its limits allow
    Clock,          // it blocked, or got no processor, far longer than its processor time allows
    Helper_Lost,    // the helper died (its memory, its processor time limit, killed) or could not run
};

/** How many decodes were ended for passing a limit (or lost with their helper) in this process. */
int Ended_Decodes();
/** How many of them were ended for that reason. */
int Ended_Decodes(Ended_By reason);

/** Decode_Nearest in this process, bounded by nothing but the checks: for the helper program and fuzzers. */
QImage Decode_Nearest_Here(std::string_view bytes, int size, const Limits &limits);

} // namespace Picture
