/*
 * Keeps the search keywords in one INI value, "Con", as a single string joined by Separator, read
 * and rewritten whole on each change. Every call uses the path set by Set_File_Path, which is
 * empty until it is called.
 */
#include "webtools/Search_History.h"

#include "platform/core/Ini.h"

#include <algorithm>

namespace {

const std::string_view Section = "List";

/** The history file the search window named (UI thread only). */
std::string &History_File_Path()
{
    static std::string path;
    return path;
}

/** Keywords keep their blanks at both ends, so they are stored in the profile's quotes. */
std::string Read_Con() { return Ini::Read_Exact(History_File_Path(), Section, "Con"); }

std::vector<std::string> Split(std::string_view con)
{
    std::vector<std::string> keywords;
    // An empty "Con" means no keywords, not one empty keyword.
    if (con.empty())
        return keywords;
    for (size_t at = 0;;) {
        // "a" + Separator + "b" gives {"a", "b"}; a separator at the very end yields a last, empty
        // keyword.
        const size_t end = con.find(Search_History::Separator, at);
        keywords.emplace_back(con.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return keywords;
        at = end + Search_History::Separator.size();
    }
}

} // namespace

namespace Search_History {

void Set_File_Path(std::string_view path) { History_File_Path() = std::string(path); }

std::vector<std::string> Keywords() { return Split(Read_Con()); }

void Add(std::string_view keyword)
{
    const std::string con = Read_Con();
    // "NCon" is written before the duplicate check, so it holds the latest search even when "Con"
    // stays the same.
    Ini::Write_Exact(History_File_Path(), Section, "NCon", keyword);
    if (con.empty()) {
        Ini::Write_Exact(History_File_Path(), Section, "Con", keyword);
        return;
    }
    const std::vector<std::string> stored = Split(con);
    // The match is exact and case-sensitive; a repeated keyword keeps the place of its first
    // search.
    if (std::find(stored.begin(), stored.end(), keyword) != stored.end())
        return;
    Ini::Write_Exact(History_File_Path(), Section, "Con", con + std::string(Separator) + std::string(keyword));
}

void Clear() { Ini::Write(History_File_Path(), Section, "Con", std::nullopt); }

} // namespace Search_History
