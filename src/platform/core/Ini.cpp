#include "platform/core/Ini.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <mutex>
#include <vector>

namespace {

struct Line
{
    std::string_view body;   // without its line end
    std::string_view ending; // "\r\n", "\n", "\r" or "" on the last line
};

std::vector<Line> Split_Lines(std::string_view text)
{
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(at), {}});
            break;
        }
        size_t width = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        lines.push_back({text.substr(at, end - at), text.substr(end, width)});
        at = end + width;
    }
    return lines;
}

/**
 * A key or value on one line: a line break inside it becomes a blank, so typed text cannot add
 * lines (sections, other keys) to the file.
 */
std::string One_Line(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

bool Same_Name(std::string_view a, std::string_view b)
{
    return Text::To_Lower_Letters(Text::Trim(a)) == Text::To_Lower_Letters(Text::Trim(b));
}

/** One read-modify-write of an INI file at a time in this process (the file lock serves other processes). */
std::mutex write_mutex;

/** The section name of a "[name]" line, or nothing. */
std::optional<std::string> Section_Name(std::string_view line)
{
    std::string trimmed = Text::Trim(line);
    if (trimmed.empty() || trimmed[0] != '[')
        return std::nullopt;
    size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Text::Trim(std::string_view(trimmed).substr(1, close - 1));
}

bool Is_Comment(std::string_view line)
{
    std::string trimmed = Text::Trim(line);
    return !trimmed.empty() && trimmed[0] == ';';
}

/** For a "key=value" line, the key; otherwise nothing. */
std::optional<std::string> Key_Name(std::string_view line)
{
    if (Is_Comment(line))
        return std::nullopt;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Text::Trim(line.substr(0, eq));
}

std::string Value_Of(std::string_view line) { return Text::Trim(line.substr(line.find('=') + 1)); }

struct Location
{
    int section = -1;    // index of the section's header line
    int last_entry = -1; // last non-blank line of that section
    int key = -1;        // the key's line
};

Location Locate(const std::vector<Line> &lines, std::string_view section, std::string_view key)
{
    Location where;
    bool inside = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (auto name = Section_Name(lines[size_t(i)].body)) {
            if (where.section >= 0 && inside)
                break; // the first matching section is the one used
            inside = Same_Name(*name, section);
            if (inside)
                where.section = where.last_entry = i;
            continue;
        }
        if (!inside)
            continue;
        if (!Text::Trim(lines[size_t(i)].body).empty())
            where.last_entry = i;
        auto name = Key_Name(lines[size_t(i)].body);
        if (where.key < 0 && name && Same_Name(*name, key))
            where.key = i;
    }
    return where;
}

/** Whether line i is a further line of the deleted key in the section that holds it. */
bool Is_Later_Copy(const std::vector<Line> &lines, const Location &where, int i, std::string_view key)
{
    if (where.key < 0 || i < where.key || i > where.last_entry)
        return false;
    auto name = Key_Name(lines[size_t(i)].body);
    return name && Same_Name(*name, key);
}

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool Is_Quoted(std::string_view value) { return value.size() >= 2 && value.front() == '"' && value.back() == '"'; }

std::string_view Preferred_Ending(const std::vector<Line> &lines)
{
    for (const Line &line : lines)
        if (!line.ending.empty())
            return line.ending;
    return "\r\n";
}

} // namespace

namespace Ini {

std::string Read_Text(std::string_view ini, std::string_view section, std::string_view key,
                      std::string_view default_value)
{
    std::vector<Line> lines = Split_Lines(ini);
    Location where = Locate(lines, One_Line(section), One_Line(key));
    if (where.key < 0)
        return std::string(default_value);
    return Value_Of(lines[size_t(where.key)].body);
}

std::string Write_Text(std::string_view ini, std::string_view section_text, std::string_view key_text,
                       std::optional<std::string_view> value_text)
{
    const std::string section = One_Line(section_text), key = One_Line(key_text);
    const std::optional<std::string> value = value_text ? std::optional(One_Line(*value_text)) : std::nullopt;
    std::vector<Line> lines = Split_Lines(ini);
    Location where = Locate(lines, section, key);
    std::string_view ending = Preferred_Ending(lines);
    std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();

    std::string out;
    auto append_line = [&](std::string_view body, std::string_view end) {
        out.append(body);
        out.append(end);
    };
    if (where.section < 0) {
        for (const Line &line : lines)
            append_line(line.body, line.ending);
        if (!value)
            return out;
        if (!lines.empty() && lines.back().ending.empty())
            out.append(ending);
        append_line("[" + std::string(section) + "]", ending);
        append_line(entry, ending);
        return out;
    }
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line &line = lines[size_t(i)];
        if (i == where.key) {
            if (value) // the key keeps the spelling it has in the file
                append_line(*Key_Name(line.body) + "=" + std::string(*value), line.ending);
            continue;
        }
        if (!value && Is_Later_Copy(lines, where, i, key))
            continue; // a deleted key must not read back from a second copy of it
        append_line(line.body, line.ending);
        if (where.key < 0 && value && i == where.last_entry) {
            if (line.ending.empty())
                out.append(ending);
            append_line(entry, ending);
        }
    }
    return out;
}

std::string Read(std::string_view file, std::string_view section, std::string_view key, std::string_view default_value)
{
    const std::optional<std::string> text = Files::Try_Read_File(file, Files::Settings_Limit);
    return text ? Read_Text(*text, section, key, default_value) : std::string(default_value);
}

bool Write(std::string_view file, std::string_view section, std::string_view key, std::optional<std::string_view> value)
{
    if (!value && !Files::Exists(file))
        return true;
    std::lock_guard lock(write_mutex);
    // Another running copy of the program writes the same file: one read-modify-write at a time.
    const Files::File_Lock file_lock(file);
    if (!file_lock.Held())
        return false;
    const std::optional<std::string> before = Files::Try_Read_File(file, Files::Settings_Limit);
    if (!before)
        return false; // unreadable: replacing it would lose every other item
    const std::string after = Write_Text(*before, section, key, value);
    return after == *before || Files::Write_File(file, after);
}

std::string Read_Exact(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view default_value)
{
    // A default that looks quoted must come back as it is: ask with one that cannot be stored.
    const std::string missing = "\n";
    std::string value = Read(file, section, key, missing);
    if (value == missing)
        return std::string(default_value);
    return Is_Quoted(value) ? value.substr(1, value.size() - 2) : value;
}

bool Write_Exact(std::string_view file, std::string_view section, std::string_view key, std::string_view value)
{
    const bool needs_quotes = !value.empty() && (Is_Blank(value.front()) || Is_Blank(value.back()) || Is_Quoted(value));
    if (!needs_quotes)
        return Write(file, section, key, value);
    return Write(file, section, key, "\"" + std::string(value) + "\"");
}

} // namespace Ini
