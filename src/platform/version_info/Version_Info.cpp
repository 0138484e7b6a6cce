/*
 * Reads the version resource of a Windows PE program file, either from a path or from bytes in
 * memory, and gives access to its string tables and its translation. Read and Parse wrap the bytes
 * in a Source. Image reads the headers and section table and maps relative addresses to file
 * offsets. Version_Block follows three resource directory levels to the block's bytes. Parse_Block
 * walks the block's nested nodes, collecting the StringFileInfo tables and the VarFileInfo
 * translation. Value looks up a string in the table whose key matches that translation.
 */
#include "platform/version_info/Version_Info.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Version_Info {

namespace {

// The version block's own length field is 16 bits: nothing larger is ever read.
constexpr std::uint32_t Max_Block_Size = 0xFFFF;
// This is the resource type number of the version resource, matched at the top directory level.
constexpr std::uint32_t Resource_Type_Version = 16;
// In a directory entry's offset, this bit marks a subdirectory; the remaining bits are the offset
// from the resource root.
constexpr std::uint32_t High_Bit = 0x80000000u;

// Little-endian: bytes 34 12 give 0x1234. There is no bounds check, so callers pass buffers they
// have already read to the needed length.
std::uint16_t U16(std::string_view bytes, size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, size_t at)
{
    return std::uint32_t(U16(bytes, at)) | std::uint32_t(U16(bytes, at + 2)) << 16;
}

// Where the bytes of a PE file come from: memory (fuzzing, tests) or an open file (pread).
class Source
{
public:
    virtual ~Source() = default;
    /** Exactly length bytes at offset, or false when any of them lies beyond the end. */
    virtual bool Read(std::uint64_t offset, std::uint64_t length, std::string &out) const = 0;
};

class Memory_Source final : public Source
{
public:
    explicit Memory_Source(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    // The length is compared against the size minus the offset rather than adding offset and
    // length, so huge values from the file cannot overflow.
    bool Read(std::uint64_t offset, std::uint64_t length, std::string &out) const override
    {
        if (offset > m_bytes.size() || length > m_bytes.size() - offset)
            return false;
        out.assign(m_bytes.substr(offset, length));
        return true;
    }

private:
    std::string_view m_bytes;
};

class File_Source final : public Source
{
public:
    File_Source(int fd, std::uint64_t size)
        : m_fd(fd)
        , m_size(size)
    {
    }
    // pread may return fewer bytes than asked for, so it loops. A zero or negative result, for
    // example when the file has shrunk, makes the whole read fail.
    bool Read(std::uint64_t offset, std::uint64_t length, std::string &out) const override
    {
        if (offset > m_size || length > m_size - offset)
            return false;
        out.assign(length, '\0');
        size_t done = 0;
        while (done < length) {
            ssize_t got = ::pread(m_fd, out.data() + done, length - done, off_t(offset + done));
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_size;
};

struct Section
{
    // These hold the section's relative address, the size of its file data, and where that data
    // starts in the file.
    std::uint32_t Address, Raw_Size, Raw_Offset;
};

// Maps relative virtual addresses of the image to file offsets through its section table.
class Image
{
public:
    explicit Image(const Source &source)
        : m_source(source)
    {
    }

    /** Reads the headers; true when this is a PE image with a resource directory. */
    bool Load()
    {
        std::string dos, pe;
        // The DOS header is 64 bytes, and the 32-bit value at 0x3C is the file offset of the PE
        // signature.
        if (!m_source.Read(0, 64, dos) || dos.compare(0, 2, "MZ") != 0)
            return false;
        std::uint64_t pe_at = U32(dos, 0x3C);
        // The 24 bytes are the 4-byte signature plus the 20-byte file header. In this buffer the
        // section count sits at 6 and the optional header size at 20.
        if (!m_source.Read(pe_at, 24, pe) || pe.compare(0, 4, std::string_view("PE\0\0", 4)) != 0)
            return false;
        std::uint16_t section_count = U16(pe, 6);
        std::uint16_t optional_size = U16(pe, 20);
        std::string optional, table;
        if (!m_source.Read(pe_at + 24, optional_size, optional) || !Find_Resource_Directory(optional))
            return false;
        // The section table follows the optional header at 40 bytes per entry. Each entry's
        // relative address is at 12, its file data size at 16, and its file offset at 20.
        if (!m_source.Read(pe_at + 24 + optional_size, std::uint64_t(section_count) * 40, table))
            return false;
        for (size_t at = 0; at < table.size(); at += 40)
            m_sections.push_back({U32(table, at + 12), U32(table, at + 16), U32(table, at + 20)});
        return true;
    }

    std::uint32_t Resource_Address() const { return m_resource_address; }

    /** Exactly length bytes at the address, all inside one section's file data. */
    bool Read(std::uint64_t address, std::uint64_t length, std::string &out) const
    {
        // Only the part of a section backed by file data can be read. A range that crosses into
        // another section fails rather than joining two sections.
        for (const Section &section : m_sections) {
            if (address < section.Address || address - section.Address >= section.Raw_Size)
                continue;
            std::uint64_t inside = address - section.Address;
            if (length > section.Raw_Size - inside)
                return false;
            return m_source.Read(section.Raw_Offset + inside, length, out);
        }
        return false;
    }

private:
    // count_at is where the number of data directories sits: 92 in the 32-bit header and 108 in
    // the 64-bit one. Eight-byte directories follow it, and the resource directory is the third.
    // So for a 32-bit image its address is at 92 + 4 + 16 = 112.
    bool Find_Resource_Directory(std::string_view optional)
    {
        if (optional.size() < 2)
            return false;
        size_t count_at = 0;
        switch (U16(optional, 0)) {
        case 0x10B:
            count_at = 92;
            break; // 32-bit image
        case 0x20B:
            count_at = 108;
            break; // 64-bit image
        default:
            return false;
        }
        size_t resource_entry = count_at + 4 + 2 * 8;
        if (optional.size() < resource_entry + 8 || U32(optional, count_at) < 3)
            return false;
        m_resource_address = U32(optional, resource_entry);
        return m_resource_address != 0;
    }

    const Source &m_source;
    std::vector<Section> m_sections;
    std::uint32_t m_resource_address = 0;
};

struct Directory_Entry
{
    std::uint32_t Name, Offset;
};

std::optional<std::vector<Directory_Entry>> Read_Directory(const Image &image, std::uint64_t address)
{
    std::string header, table;
    if (!image.Read(address, 16, header))
        return std::nullopt;
    // The named and numbered entry counts at 12 and 14 are added together, because both kinds of
    // entry follow the 16-byte header, 8 bytes each.
    std::uint64_t count = std::uint64_t(U16(header, 12)) + U16(header, 14);
    if (!image.Read(address + 16, count * 8, table))
        return std::nullopt;
    std::vector<Directory_Entry> entries;
    for (size_t at = 0; at < table.size(); at += 8)
        entries.push_back({U32(table, at), U32(table, at + 4)});
    return entries;
}

// The first entry that leads to a subdirectory (want_directory) or to data, and matches id if given.
std::optional<std::uint32_t> Pick(const std::vector<Directory_Entry> &entries, bool want_directory,
                                  std::optional<std::uint32_t> id = std::nullopt)
{
    // When id is given, an entry whose name field differs is skipped. The returned offset has the
    // high bit cleared and is relative to the resource root.
    for (const Directory_Entry &entry : entries) {
        if (id && entry.Name != *id)
            continue;
        if (bool(entry.Offset & High_Bit) == want_directory)
            return entry.Offset & ~High_Bit;
    }
    return std::nullopt;
}

// Type 16, then the first name, then the first language: the bytes of the version block.
std::optional<std::string> Version_Block(const Image &image)
{
    std::uint64_t root = image.Resource_Address();
    auto types = Read_Directory(image, root);
    auto names_at = types ? Pick(*types, true, Resource_Type_Version) : std::nullopt;
    auto names = names_at ? Read_Directory(image, root + *names_at) : std::nullopt;
    auto languages_at = names ? Pick(*names, true) : std::nullopt;
    auto languages = languages_at ? Read_Directory(image, root + *languages_at) : std::nullopt;
    auto data_at = languages ? Pick(*languages, false) : std::nullopt;
    std::string data_entry, block;
    if (!data_at || !image.Read(root + *data_at, 16, data_entry))
        return std::nullopt;
    // The data entry holds the block's relative address at 0 and its size at 4. That address is
    // relative to the image, not to the resource root, so it is read without adding root.
    std::uint32_t size = std::min(U32(data_entry, 4), Max_Block_Size);
    if (!image.Read(U32(data_entry, 0), size, block))
        return std::nullopt;
    return block;
}

// One node of the version block: length, value length, type, key, value, children.
struct Node
{
    // End is the node's declared end, clamped to its parent's end so that children never read
    // outside their parent.
    size_t End = 0;
    std::u16string Key;
    size_t Value_Start = 0;
    std::uint16_t Value_Length = 0;
    size_t Children_Start = 0;
};

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
size_t Align4(size_t at) { return (at + 3) & ~size_t(3); }

// A node starts with three u16 values: length, value length, and type (1 means text). Then comes a
// zero-terminated UTF-16 key, padded to 4 bytes. For example, a 3-character key at 0 ends its
// terminator at 14, so the value starts at 16. A text value length of 4 counts 16-bit units,
// giving 8 bytes, so the children start at 24.
std::optional<Node> Read_Node(std::string_view block, size_t start, size_t limit)
{
    if (start + 6 > limit || U16(block, start) < 6)
        return std::nullopt;
    Node node;
    node.End = std::min(limit, start + U16(block, start));
    node.Value_Length = U16(block, start + 2);
    bool text = U16(block, start + 4) == 1;
    size_t at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node.End)
            return std::nullopt;
        char16_t c = U16(block, at);
        if (c == 0)
            break;
        node.Key += c;
    }
    node.Value_Start = std::min(Align4(at + 2), node.End);
    size_t value_bytes = text ? size_t(node.Value_Length) * 2 : node.Value_Length;
    node.Children_Start = std::min(Align4(node.Value_Start + value_bytes), node.End);
    return node;
}

std::vector<Node> Children(std::string_view block, const Node &parent)
{
    std::vector<Node> children;
    size_t at = parent.Children_Start;
    // Each child's declared length is at least 6, or Read_Node rejects it, so the position always
    // moves forward. The first child that does not parse ends the list.
    while (auto child = Read_Node(block, at, parent.End)) {
        at = Align4(at + U16(block, at));
        children.push_back(std::move(*child));
    }
    return children;
}

// Only ASCII letters are folded to lower case; every other character must match exactly.
bool Same_Name(std::u16string_view a, std::string_view b)
{
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char y) { return lower(x) == lower(y); });
}

std::string To_Gbk(std::u16string_view text)
{
    return Codec::From_Unicode(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

// The value is read from Value_Start up to the first zero or the node's end. Value_Length only
// decides whether there is a value at all.
std::string String_Value(std::string_view block, const Node &node)
{
    std::u16string value;
    if (node.Value_Length == 0)
        return {};
    for (size_t at = node.Value_Start; at + 2 <= node.End; at += 2) {
        char16_t c = U16(block, at);
        if (c == 0)
            break;
        value += c;
    }
    return To_Gbk(value);
}

// Only the first Translation entry counts. Its 32-bit value has the language in the low 16 bits
// and the code page in the high 16 bits.
void Read_Translation(std::string_view block, const Node &var_file_info, Resource &resource)
{
    for (const Node &var : Children(block, var_file_info)) {
        if (!Same_Name(var.Key, "Translation"))
            continue;
        if (var.Value_Length >= 4 && var.Value_Start + 4 <= var.End) {
            resource.Has_Translation = true;
            resource.Translation = U32(block, var.Value_Start);
        }
        return;
    }
}

// Every table is kept with its own key, and Value later chooses among them.
void Read_Tables(std::string_view block, const Node &string_file_info, Resource &resource)
{
    for (const Node &table_node : Children(block, string_file_info)) {
        String_Table table {To_Gbk(table_node.Key), {}};
        for (const Node &string : Children(block, table_node))
            table.Strings.emplace_back(To_Gbk(string.Key), String_Value(block, string));
        resource.Tables.push_back(std::move(table));
    }
}

std::optional<Resource> Fail(std::string *error, const char *why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// The root node's own key is not checked. Only the first StringFileInfo and the first VarFileInfo
// child are read; any later ones are ignored.
std::optional<Resource> Parse_Block(std::string_view block, std::string *error)
{
    Resource resource;
    auto root = Read_Node(block, 0, block.size());
    if (!root)
        return Fail(error, "the version resource is damaged");
    bool translation_seen = false, strings_seen = false;
    for (const Node &child : Children(block, *root)) {
        if (!strings_seen && Same_Name(child.Key, "StringFileInfo")) {
            strings_seen = true;
            Read_Tables(block, child, resource);
        } else if (!translation_seen && Same_Name(child.Key, "VarFileInfo")) {
            translation_seen = true;
            Read_Translation(block, child, resource);
        }
    }
    return resource;
}

std::optional<Resource> Read_Source(const Source &source, std::string *error)
{
    Image image(source);
    if (!image.Load())
        return Fail(error, "not a Windows program file with resources");
    auto block = Version_Block(image);
    return block ? Parse_Block(*block, error) : Fail(error, "the file has no version resource");
}

bool Is_Regular_File(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Equal_Ignoring_Case(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> Not_Found(std::string *error)
{
    if (error)
        *error = "no such file";
    return std::nullopt;
}

} // namespace

// The name is first tried as given. Names containing a slash or backslash are never searched in
// PATH. An empty PATH element means the current directory, so "/bin::/usr/bin" tries /bin, then .,
// then /usr/bin.
std::optional<std::string> Find_File(std::string_view name, std::string *error)
{
    if (name.empty())
        return Not_Found(error);
    if (Is_Regular_File(Files::Native_Path(name)))
        return std::string(name);
    if (name.find_first_of("/\\") != std::string_view::npos)
        return Not_Found(error);
    const char *path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        size_t colon = std::min(folders.find(':'), folders.size());
        std::filesystem::path folder(std::string(folders.substr(0, colon)));
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        std::filesystem::path candidate = (folder.empty() ? "." : folder) / Files::Native_Path(name);
        if (Is_Regular_File(candidate))
            return Files::From_Native(candidate);
    }
    return Not_Found(error);
}

std::optional<Resource> Read(std::string_view path, std::string *error)
{
    // Non-blocking, so that a named pipe given as the file cannot stall the caller.
    int fd = ::open(Files::Native_Path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Every later path closes fd before returning, whether the file turned out to be regular or
    // not.
    if (fd < 0) {
        if (error)
            *error = std::string("cannot open the file: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info
    {
    };
    std::optional<Resource> resource;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        resource = Read_Source(File_Source(fd, std::uint64_t(info.st_size)), error);
    else
        Fail(error, "not a regular file");
    ::close(fd);
    return resource;
}

std::optional<Resource> Parse(std::string_view file_bytes, std::string *error)
{
    return Read_Source(Memory_Source(file_bytes), error);
}

// For example, a translation of 0x04B00409 gives "040904B0": the language comes first, then the
// code page, each as four hex digits.
std::string Translation_Key(const Resource &resource)
{
    if (!resource.Has_Translation)
        return {};
    char key[9];
    std::snprintf(key, sizeof key, "%04X%04X", unsigned(resource.Translation & 0xFFFF),
                  unsigned(resource.Translation >> 16));
    return key;
}

// The answer is empty without a translation or without a table whose key matches it. Both the
// table key and the string name are compared ignoring ASCII case, and the first match wins.
std::string Value(const Resource &resource, std::string_view name)
{
    std::string key = Translation_Key(resource);
    if (key.empty())
        return {};
    auto table = std::find_if(resource.Tables.begin(), resource.Tables.end(),
                              [&](const String_Table &t) { return Equal_Ignoring_Case(t.Key, key); });
    if (table == resource.Tables.end())
        return {};
    for (const auto &[string_name, value] : table->Strings) {
        if (Equal_Ignoring_Case(string_name, name))
            return value;
    }
    return {};
}

} // namespace Version_Info
