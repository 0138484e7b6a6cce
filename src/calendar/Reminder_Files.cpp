#include "calendar/Reminder_Files.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fstream>

namespace Reminder_Files {

namespace {

constexpr std::string_view Memo_Section = "Timer_Forget";
constexpr std::string_view Music_Section = "Music";

const std::string &Line_Break_Marker()
{
    static const std::string marker = G("ん");
    return marker;
}

std::string Data_Path(std::string_view literal) { return Program::Directory() + std::string(literal); }

// The settings live beside the lists; a write must not be lost because the folder is missing yet.
bool Write_Setting(std::string_view file, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value)
{
    Files::Create_Folder(Data_Path("/DATA"));
    return Ini::Write(file, section, key, value);
}

std::string_view Music_Key(int kind) { return kind == 0 ? "Timer_Set" : "Timer_Forget"; }

} // namespace

std::string Alarm_List_File() { return Data_Path("/DATA/TIMER_SET.DATA"); }
std::string Memo_List_File() { return Data_Path("/DATA/TIMER_FORGET.DATA"); }
std::string Memo_Text_File() { return Data_Path("/DATA/TIMER_FORGET.INI"); }
std::string Music_Settings_File() { return Data_Path("/DATA/Music_Set.INI"); }
std::string Default_Music() { return Data_Path("/DATA/Music.mid"); }

std::string List_Text(const std::vector<std::string> &bodies, int kind)
{
    std::string text;
    for (const std::string &body : bodies)
        text += body + (kind == Alarm_List ? "%t" : "%y") + "|";
    if (!Text::Trim(text).empty())
        text.pop_back();
    return text;
}

bool Save_List_File(const std::vector<std::string> &bodies, int kind, std::string_view path)
{
    Files::Create_Folder(Data_Path("/DATA"));
    return Files::Write_File(path, List_Text(bodies, kind));
}

std::string Read_List_Text(std::string_view path)
{
    if (!Files::Is_Regular_File(path))
        return {}; // a pipe or device is never opened
    std::ifstream in(Files::Native_Path(path), std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    if (size <= 0)
        return {};
    std::string bytes(std::min(size_t(size), Max_List_Bytes), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    if (size_t nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    return bytes;
}

std::vector<std::string> Parse_List_Text(std::string_view text)
{
    std::vector<std::string> bodies;
    if (Text::Trim(text).empty())
        return bodies;
    auto add = [&](std::string_view piece) {
        if (piece.find(':') != std::string_view::npos)
            bodies.emplace_back(piece.substr(0, piece.size() < 2 ? 0 : piece.size() - 2));
    };
    if (text.find('|') == std::string_view::npos) {
        add(text);
        return bodies;
    }
    size_t at = 0;
    for (size_t bar; (bar = text.find('|', at)) != std::string_view::npos; at = bar + 1)
        add(text.substr(at, bar - at));
    add(text.substr(at));
    return bodies;
}

std::vector<std::string> Load_List_File(std::string_view path) { return Parse_List_Text(Read_List_Text(path)); }

std::string Memo_Text_To_Value(std::string_view text)
{
    // A lone CR or LF would end the INI line too, so every kind of line break becomes the marker.
    std::string value = Text::Replace_All(text, "\r\n", Line_Break_Marker());
    value = Text::Replace_All(value, "\r", Line_Break_Marker());
    return Text::Replace_All(value, "\n", Line_Break_Marker());
}

std::string Memo_Text_From_Value(std::string_view value)
{
    return Text::Replace_All(value, Line_Break_Marker(), "\r\n");
}

std::string Read_Memo_Text(std::string_view body)
{
    return Memo_Text_From_Value(Ini::Read(Memo_Text_File(), Memo_Section, body, ""));
}

bool Write_Memo_Text(std::string_view body, std::string_view text)
{
    return Write_Setting(Memo_Text_File(), Memo_Section, body, Memo_Text_To_Value(text));
}

bool Delete_Memo_Text(std::string_view body) { return Ini::Write(Memo_Text_File(), Memo_Section, body, std::nullopt); }

std::string Read_Music_Path(int kind)
{
    return Ini::Read(Music_Settings_File(), Music_Section, Music_Key(kind), Default_Music());
}

bool Write_Music_Path(int kind, std::string_view path)
{
    return Write_Setting(Music_Settings_File(), Music_Section, Music_Key(kind), path);
}

bool Read_Ring_Once() { return Ini::Read(Music_Settings_File(), Music_Section, "Timer_Set_Once", "0") == "1"; }

bool Write_Ring_Once(bool once)
{
    return Write_Setting(Music_Settings_File(), Music_Section, "Timer_Set_Once", once ? "1" : "0");
}

} // namespace Reminder_Files
