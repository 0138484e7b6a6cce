#pragma once

#include <string>
#include <string_view>
#include <vector>

// How zip entry names map to on-disk names, and which names are safe to extract.
namespace Archive_Names {

bool Is_Utf8(std::string_view bytes);

/** The on-disk (UTF-8) name of a stored entry name: as it is when UTF-8, otherwise read as GBK. */
std::string Disk_Name(std::string_view stored);

/**
 * Splits a relative name at "/" and "\", dropping empty and "." parts.
 * False for an absolute name, a ".." part or no part at all.
 */
bool Safe_Components(std::string_view name, std::vector<std::string> &components);

} // namespace Archive_Names
