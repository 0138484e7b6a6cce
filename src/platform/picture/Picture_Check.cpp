#include "platform/picture/Picture_Check.h"

#include "platform/picture/Svg_Check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

namespace {

constexpr std::string_view Png_Signature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t Chunk_Frame = 12; // length, type and CRC around the data

/** The chunks that make up a PNG's pixels and transparency; text, colour profiles and unknown
 *  chunks change nothing that is shown here. */
constexpr std::array<std::string_view, 6> Kept_Chunks {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA"};

uint32_t Big_Endian_32(std::string_view bytes, size_t at)
{
    auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

uint32_t Little_Endian(std::string_view bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
}

void Put_Little_Endian(std::string &out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(value >> (8 * i) & 0xff);
}

bool Is_Png(std::string_view bytes) { return bytes.substr(0, Png_Signature.size()) == Png_Signature; }

// No picture here has more than 32 megapixels (Picture.h), at most 8 bytes a pixel.
constexpr uint64_t Most_Image_Data = uint64_t(32 << 20) * 8 + (64 << 20);

/** The most bytes a PNG's image data may inflate to for the size its header gives: each row's
 *  filter byte and pixels, and for an interlaced picture the rows of its seven passes (fewer than
 *  two per row, each with a filter byte and at most one byte of padding). */
uint64_t Image_Data_Bound(std::string_view header)
{
    const uint64_t width = Big_Endian_32(header, 0), height = Big_Endian_32(header, 4);
    const uint64_t depth = uint8_t(header[8]), colour = uint8_t(header[9]);
    const uint64_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const uint64_t row = 1 + (width * channels * depth + 7) / 8;
    return height > Most_Image_Data / row ? Most_Image_Data + 1 : height * row + 4 * height + 1024;
}

/** Whether the image data inflates to at most most bytes. The decoder inflates all of it, however
 *  much more than the picture needs, so a few kilobytes could keep it busy for seconds. */
bool Inflates_Within(const std::vector<std::string_view> &data, uint64_t most)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::array<Bytef, 1 << 16> scratch;
    uint64_t inflated = 0;
    int status = Z_OK;
    for (size_t i = 0; i < data.size() && status == Z_OK && inflated <= most; ++i) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data[i].data()));
        stream.avail_in = uInt(data[i].size());
        do {
            stream.next_out = scratch.data();
            stream.avail_out = uInt(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += scratch.size() - stream.avail_out;
        } while (status == Z_OK && inflated <= most && (stream.avail_in > 0 || stream.avail_out == 0));
        if (status == Z_BUF_ERROR) // this chunk is used up; the stream goes on in the next
            status = Z_OK;
    }
    inflateEnd(&stream);
    return inflated <= most;
}

/** The PNG rebuilt from its kept chunks, in their order; "" when a chunk runs past the end, the
 *  first chunk is not the header or the end chunk is missing. */
std::string Png_For_Decoder(std::string_view bytes)
{
    std::string out(Png_Signature);
    size_t at = Png_Signature.size();
    bool first = true;
    while (bytes.size() - at >= Chunk_Frame) {
        const size_t length = Big_Endian_32(bytes, at);
        if (length > bytes.size() - at - Chunk_Frame)
            return {};
        const std::string_view type = bytes.substr(at + 4, 4);
        if (first != (type == "IHDR"))
            return {};
        first = false;
        if (std::find(Kept_Chunks.begin(), Kept_Chunks.end(), type) != Kept_Chunks.end())
            out.append(bytes.substr(at, Chunk_Frame + length));
        at += Chunk_Frame + length;
        if (type == "IEND")
            return out;
    }
    return {};
}

/** Whether a PNG that Png_For_Decoder passed has a whole header and image data that inflates to
 *  no more than the header's size needs. */
bool Png_Image_Data_Fits(std::string_view png)
{
    constexpr size_t Header_Length = 13;
    uint64_t most = 0;
    std::vector<std::string_view> image_data;
    for (size_t at = Png_Signature.size(); png.size() - at >= Chunk_Frame;) {
        const size_t length = Big_Endian_32(png, at);
        const std::string_view type = png.substr(at + 4, 4), data = png.substr(at + 8, length);
        if (type == "IHDR" && (length < Header_Length || (most = Image_Data_Bound(data)) > Most_Image_Data))
            return false;
        if (type == "IDAT")
            image_data.push_back(data);
        at += Chunk_Frame + length;
    }
    return Inflates_Within(image_data, most);
}

bool Is_Icon_File(std::string_view bytes)
{
    return bytes.size() >= 6 && Little_Endian(bytes, 0, 2) == 0 &&
           (Little_Endian(bytes, 2, 2) == 1 || Little_Endian(bytes, 2, 2) == 2);
}

/** The icon file with its first frames only, each frame's bytes within the file and its PNG
 *  frames rebuilt; "" when an entry points outside the file. */
std::string Icon_For_Decoder(std::string_view bytes, int frames)
{
    constexpr size_t Header = 6, Entry = 16;
    const size_t count = std::min<size_t>(Little_Endian(bytes, 4, 2), size_t(std::max(frames, 0)));
    if (count == 0 || bytes.size() < Header + count * Entry)
        return {};
    std::string directory(bytes.substr(0, Header + count * Entry));
    directory[4] = char(count & 0xff);
    directory[5] = char(count >> 8 & 0xff);
    std::string images;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = Header + i * Entry;
        const size_t size = Little_Endian(bytes, entry + 8, 4), offset = Little_Endian(bytes, entry + 12, 4);
        if (offset > bytes.size() || size > bytes.size() - offset)
            return {};
        std::string_view image = bytes.substr(offset, size);
        std::string rebuilt = Is_Png(image) ? Png_For_Decoder(image) : std::string(image);
        // Frames that share bytes would be copied once each: a file of overlapping frames lies.
        if ((rebuilt.empty() && !image.empty()) || images.size() + rebuilt.size() > bytes.size())
            return {};
        Put_Little_Endian(directory, entry + 8, uint32_t(rebuilt.size()));
        Put_Little_Endian(directory, entry + 12, uint32_t(Header + count * Entry + images.size()));
        images += rebuilt;
    }
    return directory + images;
}

/** The SVG reader takes any bytes that start like markup. */
bool Is_Markup(std::string_view bytes) { return bytes.substr(0, 16).find('<') != std::string_view::npos; }

/** An SVG that names other pictures would have them decoded unchecked, from its own bytes or
 *  from any file; compressed SVG inflates unchecked. */
bool Loads_Other_Pictures(std::string_view bytes)
{
    if (bytes.substr(0, 2) == "\x1f\x8b")
        return true;
    if (!Is_Markup(bytes))
        return false;
    constexpr std::string_view Element("image");
    for (size_t at = bytes.find(Element, 1); at != std::string_view::npos; at = bytes.find(Element, at + 1)) {
        const char before = bytes[at - 1];
        const char after = at + Element.size() < bytes.size() ? bytes[at + Element.size()] : '>';
        if ((before == '<' || before == ':') && std::string_view(" \t\r\n/>").find(after) != std::string_view::npos)
            return true;
    }
    return false;
}

/** The size a PNG's header gives; 0 x 0 when the bytes are no PNG with a header. */
Picture_Check::Frame_Size Png_Size(std::string_view png)
{
    constexpr size_t Width_At = 16, Height_At = 20;
    if (!Is_Png(png) || png.size() < Height_At + 4 || png.substr(12, 4) != "IHDR")
        return {};
    return {Big_Endian_32(png, Width_At), Big_Endian_32(png, Height_At)};
}

/** The size an icon's bitmap frame gives in its header (its height counts the mask too). */
Picture_Check::Frame_Size Bitmap_Size(std::string_view bitmap)
{
    constexpr size_t Core_Header = 12, Info_Header = 40;
    if (bitmap.size() < Core_Header)
        return {};
    const uint32_t header = Little_Endian(bitmap, 0, 4);
    if (header == Core_Header)
        return {Little_Endian(bitmap, 4, 2), Little_Endian(bitmap, 6, 2) / 2};
    if (header < Info_Header || bitmap.size() < Info_Header)
        return {};
    const auto width = int32_t(Little_Endian(bitmap, 4, 4)), height = int32_t(Little_Endian(bitmap, 8, 4));
    return {std::abs(int64_t(width)), std::abs(int64_t(height)) / 2};
}

} // namespace

namespace Picture_Check {

std::vector<Frame_Size> Icon_Frame_Sizes(std::string_view checked)
{
    constexpr size_t Header = 6, Entry = 16;
    std::vector<Frame_Size> sizes;
    if (!Is_Icon_File(checked))
        return sizes;
    const size_t count = Little_Endian(checked, 4, 2);
    if (checked.size() < Header + count * Entry)
        return sizes;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = Header + i * Entry;
        const size_t size = Little_Endian(checked, entry + 8, 4), offset = Little_Endian(checked, entry + 12, 4);
        const std::string_view image =
            offset <= checked.size() && size <= checked.size() - offset ? checked.substr(offset, size) : "";
        sizes.push_back(Is_Png(image) ? Png_Size(image) : Bitmap_Size(image));
    }
    return sizes;
}

bool Image_Data_Fits(std::string_view checked, int frame)
{
    constexpr size_t Header = 6, Entry = 16;
    if (Is_Png(checked))
        return Png_Image_Data_Fits(checked);
    if (!Is_Icon_File(checked) || frame < 0 || size_t(frame) >= Little_Endian(checked, 4, 2) ||
        checked.size() < Header + (size_t(frame) + 1) * Entry)
        return true;
    const size_t entry = Header + size_t(frame) * Entry;
    const size_t size = Little_Endian(checked, entry + 8, 4), offset = Little_Endian(checked, entry + 12, 4);
    if (offset > checked.size() || size > checked.size() - offset)
        return true;
    const std::string_view image = checked.substr(offset, size);
    return !Is_Png(image) || Png_Image_Data_Fits(image);
}

std::optional<std::string> For_Decoder(std::string_view bytes, int frames, std::string *error)
{
    auto checked = [error](std::string rebuilt, const char *why) -> std::optional<std::string> {
        if (!rebuilt.empty())
            return rebuilt;
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (Is_Png(bytes))
        return checked(Png_For_Decoder(bytes), "the PNG's chunks do not fit its bytes");
    if (Is_Icon_File(bytes))
        return checked(Icon_For_Decoder(bytes, frames), "the icon's frames do not fit its bytes");
    if (Loads_Other_Pictures(bytes))
        return checked({}, "the picture loads other pictures");
    if (Is_Markup(bytes) && !Svg_Check::Within_Bounds(bytes, error))
        return std::nullopt;
    return std::string(bytes);
}

} // namespace Picture_Check
