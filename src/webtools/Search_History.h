#pragma once

#include <string>
#include <string_view>
#include <vector>

// The search history: the INI file named by Set_File_Path, section "List", keys "Con" (every keyword
// searched, in the order of its first search, joined by the separator) and "NCon" (the latest).
namespace Search_History {

/** The text between two keywords of "Con". */
inline constexpr std::string_view Separator = "[%Mark42715368%]";

void Set_File_Path(std::string_view path);

/** The stored keywords, oldest first; a missing or unreadable file reads as none. */
std::vector<std::string> Keywords();

/** Records one search: "NCon" := keyword, and the keyword is added to "Con" unless stored already. */
void Add(std::string_view keyword);

/** Forgets every keyword ("NCon" stays). */
void Clear();

} // namespace Search_History
