#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Version resources of Windows program files (PE, 32- and 64-bit), read from the file itself.
// Linux executables (ELF) carry none and read as "no resource".
namespace Version_Info {

/** One "\StringFileInfo\<key>" table: key is the eight hexadecimal digits of language and code page. */
struct String_Table
{
    std::string Key;
    /** Name and value pairs in file order; values are GBK, taken up to their first zero character. */
    std::vector<std::pair<std::string, std::string>> Strings;
};

struct Resource
{
    /** True when "\VarFileInfo\Translation" holds at least one translation. */
    bool Has_Translation = false;
    /** The first translation as a little-endian 32-bit value: language in the low 16 bits,
        code page in the high 16 bits. */
    std::uint32_t Translation = 0;
    std::vector<String_Table> Tables;
};

/**
 * Finds a file as Windows does for a bare name: the name as given (a full path, or relative
 * to the current folder), then each folder of PATH in order. The GBK path, or nothing when there
 * is no such regular file; error then says so.
 */
std::optional<std::string> Find_File(std::string_view name, std::string *error = nullptr);

/**
 * Reads the version resource of the file at path (GBK); nothing when the file cannot be read, is
 * no Windows program file or has no version resource, error then says which. Never throws.
 */
std::optional<Resource> Read(std::string_view path, std::string *error = nullptr);

/** Reads the version resource from a whole file already in memory, as Read does. */
std::optional<Resource> Parse(std::string_view file_bytes, std::string *error = nullptr);

/** The key of the first translation, language then code page ("080404B0"), or "" without one. */
std::string Translation_Key(const Resource &resource);

/**
 * The value of a string (by name, letter case ignored) in the table of the first translation;
 * "" when there is no translation, no such table or no such string.
 */
std::string Value(const Resource &resource, std::string_view name);

} // namespace Version_Info
