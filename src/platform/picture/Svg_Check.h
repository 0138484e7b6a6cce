#pragma once

#include <string>
#include <string_view>

// What a vector picture may cost before the renderer sees it. The renderer's time and memory
// grow with the picture's elements and with the references between them (a gradient that takes
// its stops from another, which takes them from another...), so a small file can hold minutes
// of work. A picture shown as an icon or beside a text is small; beyond these bounds it is
// refused like a damaged one.
namespace Svg_Check {

/** Largest vector picture: bytes, elements, elements nested in one another, references followed in a row. */
constexpr size_t Largest_File = size_t(256) << 10;
constexpr int Most_Elements = 5000;
constexpr int Deepest_Nesting = 256;
constexpr int Longest_Reference_Chain = 16;
/** Characters of text: laying text out costs far more per byte than shapes (a few hundred
 *  thousand characters take the renderer most of a second). */
constexpr int Most_Text_Characters = 4096;

/** Whether the markup is within the bounds above and holds no image element (which has another
 *  picture read unchecked); error says why not. Reads the bytes once, stopping at the first bound passed. */
bool Within_Bounds(std::string_view markup, std::string *error = nullptr);

} // namespace Svg_Check
