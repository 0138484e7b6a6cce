#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a decoder may see of picture bytes from outside. A PNG names the length of each chunk
// before the chunk, and the decoder allocates that length before reading it; a compressed text
// or colour-profile chunk inflates to whatever it likes. So a PNG is passed on rebuilt from the
// chunks that make up its pixels, each checked to lie within the bytes, and an icon file with
// each of its PNG frames rebuilt the same way. Nothing here allocates more than the bytes given.
namespace Picture_Check {

/** The bytes a decoder may see: a PNG or an icon file rebuilt as above, other pictures as they
 *  are; nothing when the bytes lie about their own layout or hold pictures that load other
 *  pictures (an SVG with an image element, a compressed SVG), error then says which. At most
 *  frames icon frames are kept. */
std::optional<std::string> For_Decoder(std::string_view bytes, int frames, std::string *error = nullptr);

} // namespace Picture_Check
