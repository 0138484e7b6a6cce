#pragma once

#include "platform/picture/Picture.h"

#include <cstdint>
#include <optional>

// What the program and the picture helper program say to each other over one socket: a request
// (this header, then the picture's bytes), then an answer (its header, then width x height pixels
// of 32 bits, ARGB, row after row; 0 x 0 when the bytes hold no picture within the limits).
namespace Picture_Helper {

struct Request
{
    uint64_t bytes;
    int64_t largest_pixels;
    int32_t size;
    int32_t largest_side;
    int32_t largest_frames;
    int32_t processor_seconds; // processor time the decode may take, a backstop to the program's watch
    int32_t address_space_mb;  // the helper's address space while it decodes
    int32_t reserved = 0;
};

struct Answer
{
    int32_t width;
    int32_t height;
};

/** Larger pictures are not sent: nothing shown here comes from a file that large. */
constexpr uint64_t Largest_Request = uint64_t(64) << 20;
/** The helper's address space, in megabytes, that no request raises: the largest picture (128 MB),
 *  its file and the libraries. */
constexpr int Address_Space_Mb = 1536;
/** A helper that has had nothing to do for this long ends itself (the program ends it sooner). */
constexpr int Idle_Ms = 60000;
/** The byte the helper sends when it is ready for requests. */
constexpr char Ready = 'R';

/** The picture, decoded by the helper within the limits; null when it holds none, or when the
 *  decode passed a limit or the helper could not be run (ended then says why), or was given up
 *  once *stop became true (stop may be null). */
QImage Decode(std::string_view bytes, int size, const Picture::Limits &limits, std::optional<Picture::Ended_By> &ended,
              const std::atomic<bool> *stop);

} // namespace Picture_Helper
