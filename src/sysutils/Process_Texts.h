#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The texts the process manager shows for processes, modules and version strings (GBK).
namespace Process_Texts {

/** Left-pads text with "0" to 8 bytes; a text of 8 bytes or more comes back unchanged. */
std::string Pad_Hex8(std::string_view text);

/** The value in upper-case hexadecimal digits, without leading zeros, through Pad_Hex8. */
std::string Hex8(std::uint64_t value);

/** The size in kilobytes to two decimals, without trailing zeros, then " KB": "44 KB", "12.5 KB". */
std::string Module_Size(std::uint64_t bytes);

struct Version_Label
{
    const char *string_name; // the name queried in the version resource
    std::string label;       // GBK, shown before the full-width colon
};

/** The twelve version strings in query order, with the label shown for each. */
const std::array<Version_Label, 12> &Version_Labels();

/** Where a version line's value starts, in GBK bytes, unless the label is longer. */
constexpr size_t Version_Value_Column = 12;

/** label, the full-width colon, blanks up to Version_Value_Column bytes (none past it), then value. */
std::string Version_Line(std::string_view label, std::string_view value);

/** The path up to and including its last "\" or "/"; "" without one. */
std::string Folder_Of(std::string_view path);

} // namespace Process_Texts
