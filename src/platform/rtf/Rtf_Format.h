#pragma once

namespace Rtf {

constexpr int Default_Half_Points = 24;
constexpr int Max_Half_Points = 3276;

// The character format of a stretch of RTF text, in the document's own numbers: font number
// (\f), size in half points (\fs), the four effects, and the colour number (\cf: 0 is the
// default colour, else 1 + the index in the colour table).
struct Char_Format
{
    int font = 0;
    int half_points = Default_Half_Points;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;

    bool operator==(const Char_Format &) const = default;
};

/** The table format property that keeps each row's definition words as read (a string list). */
constexpr int Row_Definitions_Property = 0x100000 + 0x5210; // QTextFormat::UserProperty + 0x5210

} // namespace Rtf
