#include "common/Common.h"

#include "platform/Codec.h"
#include "platform/Ini.h"
#include "platform/Program.h"
#include "platform/Text.h"

#include <QLabel>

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

std::string Config_File()
{
    return Program::Directory() + "/Config.ini";
}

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

void Set_Status_Text(std::string_view text, QLabel *label)
{
    if (!label)
        return;
    QString caption = Codec::To_Unicode(" ::: " + std::string(text));
    if (label->text() == caption)
        return;
    label->setTextFormat(Qt::PlainText); // status texts carry file names and subjects, never markup
    label->setText(caption);
}

std::string Replace_All_Ignore_Case(std::string_view text, std::string_view find, std::string_view replacement)
{
    std::string result(text);
    if (find.empty())
        return result;
    int start = 1;
    for (int p; (p = Text::Find(result, find, start, true)) != -1;) {
        result.replace(size_t(p - 1), find.size(), replacement);
        start = p + int(replacement.size());
    }
    return result;
}

} // namespace Common
