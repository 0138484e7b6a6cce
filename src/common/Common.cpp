#include "common/Common.h"

#include "platform/core/Codec.h"
#include "platform/core/Ini.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

namespace {

/** The section name of a section number, or "" for an unknown number. */
std::string Section_Name(int section)
{
    switch (section) {
    case 0:
    case 1:
        return G("小窗口位置");
    case 2:
        return G("帐号设置");
    case 3:
        return G("天气预报设置");
    default:
        return {};
    }
}

std::string Config_File() { return Program::Directory() + "/Config.ini"; }

} // namespace

namespace Common {

std::string Read_Config_Item(int section, std::string_view key, std::string_view default_value)
{
    std::string name = Section_Name(section);
    if (name.empty())
        return {};
    return Ini::Read(Config_File(), name, key, default_value);
}

void Write_Config_Item(int section, std::string_view key, std::string_view value)
{
    std::string name = Section_Name(section);
    if (!name.empty())
        Ini::Write(Config_File(), name, key, value);
}

std::string Replace_All_Ignore_Case(std::string_view text, std::string_view find, std::string_view replacement)
{
    if (find.empty())
        return std::string(text);
    // Scanning the original text is the same as scanning on after each inserted replacement.
    // A match starts on a character, never on the second byte of a GBK one.
    const std::string folded_text = Text::To_Lower_Letters(text), folded_find = Text::To_Lower_Letters(find);
    std::string result;
    for (size_t at = 0; at < text.size();) {
        if (folded_text.compare(at, find.size(), folded_find) == 0) {
            result.append(replacement);
            at += find.size();
            continue;
        }
        size_t width = size_t(Text::Character_Width(text, at));
        result.append(text.substr(at, width));
        at += width;
    }
    return result;
}

} // namespace Common
