#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The built-in catalogue of search and lookup services and the addresses built from it.

/** One catalogue line: the name the list shows and its address template ("-" for a category). */
struct Search_Engine_Entry
{
    std::string name;
    std::string url_template;

    bool Is_Category() const { return url_template == "-"; }
};

/** The catalogue: 70 GBK lines joined by CR LF, no line end after the last. */
const std::string &Engine_List_Text();

/** The entries of the window's service list, index for index (process-wide). */
std::vector<Search_Engine_Entry> &Engine_Table();

/**
 * The entries of a catalogue text, one per line that holds a ":" (split at the first one, blanks
 * trimmed from both parts); nothing when the text has no line at all.
 */
std::optional<std::vector<Search_Engine_Entry>> Parse_Engine_Lines(std::string_view text);

/** The address for a keyword: every "$" of the template replaced by the keyword, as typed. */
std::string Search_Address(const Search_Engine_Entry &entry, std::string_view keyword);
