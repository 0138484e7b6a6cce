#include "Hostile_Pictures.h"

#include <QBuffer>
#include <QImage>

namespace {

std::string Png(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32); // decoded at 4 bytes a pixel
    picture.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes.toStdString();
}

void Put_Little_Endian(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i) & 0xff);
}

const std::string Svg_Start = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                              "width='64' height='64'>";

/** An SVG of count paths, each a small filled triangle. */
std::string Svg_Of_Paths(int count)
{
    std::string svg = Svg_Start;
    for (int i = 0; i < count; ++i)
        svg += "<path d='M" + std::to_string(i % 60) + " 1h3v3z'/>";
    return svg + "</svg>";
}

/** An SVG whose gradients each take their stops from the one before, count deep. */
std::string Svg_Of_Gradient_Chain(int count)
{
    std::string svg = Svg_Start + "<defs><linearGradient id='g0'><stop offset='0' stop-color='red'/>"
                                  "<stop offset='1' stop-color='blue'/></linearGradient>";
    for (int i = 1; i < count; ++i)
        svg += "<linearGradient id='g" + std::to_string(i) + "' xlink:href='#g" + std::to_string(i - 1) + "'/>";
    return svg + "</defs><rect width='64' height='64' fill='url(#g" + std::to_string(count - 1) + ")'/></svg>";
}

/** An SVG of 1024 x 1024 pixels and one path of count segments that criss-cross it under a wide
 *  stroke: one element, but each segment covers a good part of the picture. */
std::string Svg_Of_Wide_Stroke(int count)
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1024' height='1024' viewBox='0 0 1000 1000'>"
                      "<path stroke='black' stroke-width='300' stroke-linejoin='round' fill='red' d='M0 0";
    for (int i = 1; i <= count; ++i)
        svg += " L" + std::to_string(i * 379 % 1000) + " " + std::to_string(i * 613 % 1000);
    return svg + "'/></svg>";
}

} // namespace

namespace Hostile_Pictures {

std::string Icon_Of(const std::vector<std::string> &frames)
{
    std::string icon("\0\0\1\0", 4);
    Put_Little_Endian(icon, uint32_t(frames.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * frames.size());
    for (const std::string &frame : frames) {
        icon += std::string("\0\0\0\0\1\0\x20\0", 8);
        Put_Little_Endian(icon, uint32_t(frame.size()), 4);
        Put_Little_Endian(icon, offset, 4);
        offset += uint32_t(frame.size());
    }
    for (const std::string &frame : frames)
        icon += frame;
    return icon;
}

std::vector<Picture> All()
{
    return {
        {"64 PNG frames of 1024 x 1024", Icon_Of(std::vector<std::string>(64, Png(1024, 1024))), true},
        {"a PNG frame of 6000 x 6000 that says 256 x 256", Icon_Of({Png(6000, 6000)}), false},
        {"an SVG of 190,000 paths", Svg_Of_Paths(190000), false},
        {"an SVG of 6,000 paths", Svg_Of_Paths(6000), false},
        {"an SVG of 50,000 chained gradients", Svg_Of_Gradient_Chain(50000), false},
        {"an SVG of 100 chained gradients", Svg_Of_Gradient_Chain(100), false},
        {"an SVG of 1024 x 1024 with a wide stroke over 20,000 segments", Svg_Of_Wide_Stroke(20000), true},
        {"an SVG of 2,000 paths", Svg_Of_Paths(2000), true},
        {"an SVG of 3 chained gradients", Svg_Of_Gradient_Chain(3), true},
    };
}

} // namespace Hostile_Pictures
