#include "Hostile_Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <utility>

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

/** An SVG of 4,985 elements that draws count^2 x paths paths: count uses of a group of count uses
 *  of a group of paths, each reference one step from the last. */
std::string Svg_Of_Uses_Of_Uses(int paths, int count)
{
    std::string svg = Svg_Start + "<defs><g id='p'>";
    for (int i = 0; i < paths; ++i)
        svg += "<path d='M" + std::to_string(i % 60) + " 1h3v3z'/>";
    svg += "</g><g id='u'>" + [count] {
        std::string uses;
        for (int i = 0; i < count; ++i)
            uses += "<use xlink:href='#p'/>";
        return uses;
    }() + "</g></defs>";
    for (int i = 0; i < count; ++i)
        svg += "<use xlink:href='#u'/>";
    return svg + "</svg>";
}

/** An SVG of count one-letter texts, each asking for a font family of its own. */
std::string Svg_Of_Font_Families(int count)
{
    std::string svg = Svg_Start;
    for (int i = 0; i < count; ++i)
        svg += "<text font-family='Family " + std::to_string(i) + "'>x</text>";
    return svg + "</svg>";
}

/** A grey progressive JPEG of 1024 x 1024 pixels whose last scan comes again, times more times:
 *  every scan is decoded over the whole picture. */
std::string Jpeg_Of_Scans(int times)
{
    QImage grey(1024, 1024, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(grey))
        return {};
    const std::string jpeg = bytes.toStdString();
    const size_t last_scan = jpeg.rfind("\xff\xda"), end = jpeg.size() - 2; // the end marker
    if (last_scan == std::string::npos || jpeg.substr(end) != "\xff\xd9")
        return {};
    std::string out = jpeg.substr(0, end);
    const std::string scan = jpeg.substr(last_scan, end - last_scan);
    out.reserve(out.size() + scan.size() * size_t(times) + 2);
    for (int i = 0; i < times; ++i)
        out += scan;
    return out + "\xff\xd9";
}

/** A resource directory of one numbered entry. */
std::string Resource_Directory(uint32_t id, uint32_t offset)
{
    std::string out(14, '\0');
    Put_Little_Endian(out, 1, 2);
    Put_Little_Endian(out, id, 4);
    Put_Little_Endian(out, offset, 4);
    return out;
}

} // namespace

namespace Hostile_Pictures {

std::string Program_Naming(const std::string &picture, int times)
{
    constexpr uint32_t Section_Address = 0x1000, Section_Offset = 0x200, Subdirectory = 0x80000000u;
    // Resources: the root (icons, groups), one name and one language directory for each, two data entries.
    constexpr uint32_t Icons = 32, Groups = 56, Icon_Language = 80, Group_Language = 104, Icon_Entry = 128,
                       Group_Entry = 144, Data = 160;
    std::string group("\0\0\1\0", 4);
    Put_Little_Endian(group, uint32_t(times), 2);
    for (int i = 0; i < times; ++i) {
        group += std::string("\0\0\0\0\1\0\x20\0", 8);
        Put_Little_Endian(group, uint32_t(picture.size()), 4);
        Put_Little_Endian(group, 1, 2); // the picture of id 1, every time
    }
    std::string resources(12, '\0');
    Put_Little_Endian(resources, 0, 2);
    Put_Little_Endian(resources, 2, 2);
    for (uint32_t value : {3u, Subdirectory | Icons, 14u, Subdirectory | Groups})
        Put_Little_Endian(resources, value, 4);
    resources +=
        Resource_Directory(1, Subdirectory | Icon_Language) + Resource_Directory(1, Subdirectory | Group_Language);
    resources += Resource_Directory(0x409, Icon_Entry) + Resource_Directory(0x409, Group_Entry);
    const std::pair<uint32_t, size_t> data[] = {{Data, picture.size()},
                                                {uint32_t(Data + picture.size()), group.size()}};
    for (auto [at, size] : data) {
        Put_Little_Endian(resources, Section_Address + at, 4);
        Put_Little_Endian(resources, uint32_t(size), 4);
        resources += std::string(8, '\0');
    }
    resources += picture + group;

    std::string file = "MZ" + std::string(0x3a, '\0');
    Put_Little_Endian(file, 0x40, 4);
    file += std::string("PE\0\0", 4);
    const std::pair<uint32_t, int> header[] = {{0x14c, 2}, {1, 2}, {0, 4}, {0, 4}, {0, 4}, {224, 2}, {0x102, 2}};
    for (auto [value, bytes] : header)
        Put_Little_Endian(file, value, bytes);
    std::string optional(224, '\0');
    optional[0] = char(0x0b); // PE32
    optional[1] = char(0x01);
    optional[92] = 16; // directories
    const std::string directory = [&] {
        std::string out;
        Put_Little_Endian(out, Section_Address, 4);
        Put_Little_Endian(out, uint32_t(resources.size()), 4);
        return out;
    }();
    optional.replace(96 + 2 * 8, 8, directory);
    file += optional + ".rsrc" + std::string(3, '\0');
    for (uint32_t value : {uint32_t(resources.size()), Section_Address, uint32_t(resources.size()), Section_Offset})
        Put_Little_Endian(file, value, 4);
    file += std::string(16, '\0');
    file.resize(Section_Offset, '\0');
    return file + resources;
}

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
        {"64 PNG frames of 1024 x 1024", Icon_Of(std::vector<std::string>(64, Png(1024, 1024))), Outcome::Shown},
        {"a PNG frame of 6000 x 6000 that says 256 x 256", Icon_Of({Png(6000, 6000)}), Outcome::Refused},
        {"an SVG of 190,000 paths", Svg_Of_Paths(190000), Outcome::Refused},
        {"an SVG of 6,000 paths", Svg_Of_Paths(6000), Outcome::Refused},
        {"an SVG of 50,000 chained gradients", Svg_Of_Gradient_Chain(50000), Outcome::Refused},
        {"an SVG of 100 chained gradients", Svg_Of_Gradient_Chain(100), Outcome::Refused},
        {"an SVG of 1024 x 1024 with a wide stroke over 20,000 segments", Svg_Of_Wide_Stroke(20000),
         Outcome::Shown_Or_Ended},
        {"an SVG of 1,290 uses of 1,290 uses of 2,400 paths", Svg_Of_Uses_Of_Uses(2400, 1290), Outcome::Ended},
        {"an SVG of 4,000 texts in 4,000 font families", Svg_Of_Font_Families(4000), Outcome::Shown_Or_Ended},
        {"a progressive JPEG of 300,000 scans", Jpeg_Of_Scans(300000), Outcome::Ended},
        {"an SVG of 2,000 paths", Svg_Of_Paths(2000), Outcome::Shown},
        {"an SVG of 3 chained gradients", Svg_Of_Gradient_Chain(3), Outcome::Shown},
    };
}

} // namespace Hostile_Pictures
