#pragma once

#include <optional>
#include <string>
#include <string_view>

// INI items with the profile semantics the windows rely on. Section and key names match
// with A-Z folded; every line the call does not touch is kept byte for byte.
namespace Ini {

/** The stored value, or default_value when the file, the section or the key is missing. */
std::string Read(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view default_value = {});

/** Stores value (an empty value is stored); no value deletes the key. Creates file and section. */
bool Write(std::string_view file, std::string_view section, std::string_view key,
           std::optional<std::string_view> value);

/**
 * Values that keep their blanks at both ends: written in double quotes when blanks lead or trail
 * (or the value is itself quoted), read back with one enclosing pair of quotes removed, as the
 * Windows profile reads quoted values. Other values are stored and read as by Write and Read.
 */
std::string Read_Exact(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view default_value = {});
bool Write_Exact(std::string_view file, std::string_view section, std::string_view key, std::string_view value);

/** The same on INI text in memory. */
std::string Read_Text(std::string_view ini, std::string_view section, std::string_view key,
                      std::string_view default_value = {});
std::string Write_Text(std::string_view ini, std::string_view section, std::string_view key,
                       std::optional<std::string_view> value);

} // namespace Ini
