// The first icon group of a Windows executable (PE file), rebuilt as an .ico file.
#include "platform/icon_file/Icon_File.h"

#include "platform/picture/Picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t Icon_Type = 3;
constexpr uint32_t Icon_Group_Type = 14;
constexpr uint32_t Subdirectory_Bit = 0x80000000u;
// A group may name the same large picture tens of thousands of times: only as many pictures as
// an icon reader looks at are taken, and no more bytes than an icon file may have.
constexpr size_t Most_Pictures = size_t(Picture::Icon_Limits.largest_frames);
constexpr size_t Largest_Icon = size_t(4) << 20;

// Every read is bounds-checked: the file is outside input.
class Reader
{
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<uint32_t> U16(size_t at) const { return Little(at, 2); }
    std::optional<uint32_t> U32(size_t at) const { return Little(at, 4); }
    bool Has(size_t at, size_t length) const { return at <= m_bytes.size() && length <= m_bytes.size() - at; }
    /** The bytes from at, cut at the end; empty when at is past the end. */
    std::string_view Slice(size_t at, size_t length) const
    {
        return at <= m_bytes.size() ? m_bytes.substr(at, length) : std::string_view();
    }

private:
    std::optional<uint32_t> Little(size_t at, size_t length) const
    {
        if (!Has(at, length))
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < length; ++i)
            value |= uint32_t(static_cast<unsigned char>(m_bytes[at + i])) << (8 * i);
        return value;
    }

    std::string_view m_bytes;
};

struct Section
{
    uint32_t address, size, file_offset;
};

struct Resources
{
    const Reader &file;
    std::vector<Section> sections;
    size_t directory = 0; // file offset of the resource directory

    std::optional<size_t> File_Offset(uint32_t address) const
    {
        for (const Section &s : sections)
            if (address >= s.address && address - s.address < s.size)
                return size_t(s.file_offset) + (address - s.address);
        return std::nullopt;
    }

    /** The entry of a directory with that id (or the first entry when id is empty): its offset field. */
    std::optional<uint32_t> Entry(size_t table, std::optional<uint32_t> id) const
    {
        auto named = file.U16(table + 12), numbered = file.U16(table + 14);
        if (!named || !numbered)
            return std::nullopt;
        for (uint32_t i = 0; i < *named + *numbered; ++i) {
            auto name = file.U32(table + 16 + 8 * i), offset = file.U32(table + 20 + 8 * i);
            if (!name || !offset)
                return std::nullopt;
            if (!id || (!(*name & Subdirectory_Bit) && *name == *id))
                return offset;
        }
        return std::nullopt;
    }

    /** Follows type, name and language down to the data; the first entry wherever no id is given. */
    std::optional<std::string_view> Data(uint32_t type, std::optional<uint32_t> name) const
    {
        size_t table = directory;
        std::optional<uint32_t> wanted[] = {type, name, std::nullopt};
        for (int level = 0; level < 3; ++level) {
            auto offset = Entry(table, wanted[level]);
            if (!offset || bool(*offset & Subdirectory_Bit) != (level < 2))
                return std::nullopt;
            table = directory + (*offset & ~Subdirectory_Bit);
        }
        auto address = file.U32(table), size = file.U32(table + 4);
        if (!address || !size)
            return std::nullopt;
        auto at = File_Offset(*address);
        if (!at || !file.Has(*at, *size))
            return std::nullopt;
        return file.Slice(*at, *size);
    }
};

std::optional<Resources> Find_Resources(const Reader &file)
{
    if (file.Slice(0, 2) != "MZ")
        return std::nullopt;
    auto header = file.U32(0x3C);
    if (!header || file.Slice(*header, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    size_t coff = *header + 4;
    auto section_count = file.U16(coff + 2), optional_size = file.U16(coff + 16);
    auto magic = file.U16(coff + 20);
    if (!section_count || !optional_size || !magic || (*magic != 0x10b && *magic != 0x20b))
        return std::nullopt;
    size_t directories = coff + 20 + (*magic == 0x10b ? 96 : 112);
    auto directory_count = file.U32(directories - 4);
    auto resource_address = file.U32(directories + 2 * 8);
    if (!directory_count || *directory_count < 3 || !resource_address || *resource_address == 0)
        return std::nullopt;
    Resources resources {file, {}, 0};
    size_t table = coff + 20 + *optional_size;
    for (uint32_t i = 0; i < *section_count; ++i) {
        size_t at = table + 40 * i;
        auto virtual_size = file.U32(at + 8), address = file.U32(at + 12);
        auto raw_size = file.U32(at + 16), raw_offset = file.U32(at + 20);
        if (!virtual_size || !address || !raw_size || !raw_offset)
            return std::nullopt;
        resources.sections.push_back(
            {*address, std::min(*virtual_size ? *virtual_size : *raw_size, *raw_size), *raw_offset});
    }
    auto directory = resources.File_Offset(*resource_address);
    if (!directory)
        return std::nullopt;
    resources.directory = *directory;
    return resources;
}

void Put(std::string &out, uint32_t value, int length)
{
    for (int i = 0; i < length; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

/** An .ico file from a group directory (6 bytes, then 14 bytes per picture) and its pictures. */
std::string Icon_From_Group(const Resources &resources, std::string_view group_bytes)
{
    Reader group(group_bytes);
    auto count = group.U16(4);
    if (!count || *count == 0)
        return {};
    std::vector<std::string_view> pictures;
    size_t total = 0; // bytes of the pictures taken
    std::string entries;
    for (uint32_t i = 0; i < *count; ++i) {
        size_t at = 6 + 14 * i;
        auto id = group.U16(at + 12);
        if (!id)
            return {};
        auto picture = resources.Data(Icon_Type, *id);
        if (!picture)
            continue;
        if (pictures.size() == Most_Pictures || picture->size() > Largest_Icon - total)
            break;
        total += picture->size();
        entries += group.Slice(at, 8); // width, height, colours, reserved, planes, bit count
        Put(entries, uint32_t(picture->size()), 4);
        pictures.push_back(*picture);
    }
    if (pictures.empty())
        return {};
    std::string out;
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, uint32_t(pictures.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        out += entries.substr(12 * i, 12);
        Put(out, offset, 4);
        offset += uint32_t(pictures[i].size());
    }
    for (std::string_view picture : pictures)
        out += picture;
    return out;
}

} // namespace

namespace Icon_File {

std::optional<std::string> Executable_Icon(std::string_view bytes, std::string *error)
{
    auto fail = [error](const char *why) -> std::optional<std::string> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Reader file(bytes);
    std::optional<Resources> resources = Find_Resources(file);
    if (!resources)
        return fail("not a Windows program file with resources");
    auto group = resources->Data(Icon_Group_Type, std::nullopt);
    if (!group)
        return fail("the program has no icon");
    std::string icon = Icon_From_Group(*resources, *group);
    if (icon.empty())
        return fail("the program's icon is damaged");
    return icon;
}

} // namespace Icon_File
