/*
 * Formats the GBK texts the process manager shows: hexadecimal ids and addresses padded to eight
 * digits, module sizes in kilobytes, version lines with labels aligned to a column, and the folder
 * part of a path. The functions keep no state except the label table, which is built once on its
 * first use.
 */
#include "sysutils/Process_Texts.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <cmath>
#include <cstdio>

namespace Process_Texts {

std::string Pad_Hex8(std::string_view text)
{
    // Only the shortfall is filled: "1A3" is 3 bytes, so 5 zeros are added in front and it becomes
    // "000001A3".
    std::string padded(text.size() < 8 ? 8 - text.size() : 0, '0');
    return padded.append(text);
}

std::string Hex8(std::uint64_t value)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
    return Pad_Hex8(digits);
}

std::string Module_Size(std::uint64_t bytes)
{
    // The size is rounded to hundredths before printing. For example, 1536 bytes gives 1.5,
    // printed "1.50" and trimmed to "1.5 KB"; 45056 bytes gives "44.00", trimmed to "44." and then
    // to "44 KB".
    double kilobytes = std::round(static_cast<double>(bytes) / 1024.0 * 100.0) / 100.0;
    char number[40];
    std::snprintf(number, sizeof number, "%.2f", kilobytes);
    std::string text = number;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text + " KB";
}

const std::array<Version_Label, 12> &Version_Labels()
{
    static const std::array<Version_Label, 12> labels {{
        {"Comments", G("备注")},
        {"CompanyName", G("公司名")},
        {"FileDescription", G("描述")},
        {"FileVersion", G("文件版本")},
        {"InternalName", G("内部名称")},
        {"LegalCopyright", G("版权")},
        {"LegalTrademarks", G("合法商标")},
        {"OriginalFilename", G("原文件名")},
        {"PrivateBuild", G("个人用编译版说明")},
        {"ProductName", G("产品名称")},
        {"ProductVersion", G("产品版本")},
        {"SpecialBuild", G("特殊编译版说明")},
    }};
    return labels;
}

std::string Version_Line(std::string_view label, std::string_view value)
{
    std::string line = std::string(label) + G("：");
    // The padding counts bytes, not characters, and a line already at or past the column gets no
    // blank.
    if (line.size() < Version_Value_Column)
        line.append(Version_Value_Column - line.size(), ' ');
    return line.append(value);
}

std::string Folder_Of(std::string_view path)
{
    // Character by character: the second byte of a GBK character may be the byte of "\".
    size_t end = 0;
    for (size_t at = 0; at < path.size(); at += size_t(Text::Character_Width(path, at))) {
        if (path[at] == '\\' || path[at] == '/')
            end = at + 1;
    }
    return std::string(path.substr(0, end));
}

} // namespace Process_Texts
