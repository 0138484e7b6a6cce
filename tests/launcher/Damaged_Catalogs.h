#pragma once

// Catalog files as a user may find them: a large catalog cut short, one whose tail a crash left as
// zero bytes, and an intact one over the read limit.
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <string>

namespace Damaged_Catalogs {

/** Categories "Cat<c>", each with items "Tool<n>" run by "/bin/tool<n>" with the icon "ICON/t<n>.ico". */
inline std::string Catalog_Text(int categories, int items_per_category)
{
    const std::string path = G("路径"), icon = G("图标");
    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<" + G("所有分类") + ">\n";
    for (int c = 0, n = 0; c < categories; ++c) {
        text += "<Cat" + std::to_string(c) + ">\n";
        for (int i = 0; i < items_per_category; ++i, ++n) {
            const std::string tool = "Tool" + std::to_string(n), number = std::to_string(n);
            text += "<" + tool + "><" + path + ">/bin/tool" + number + "</" + path + "><" + icon + ">ICON/t" + number +
                    ".ico</" + icon + "></" + tool + ">\n";
        }
        text += "</Cat" + std::to_string(c) + ">\n";
    }
    return text + "</" + G("所有分类") + ">\n";
}

/** The first part of the text, as a copy cut short leaves it. */
inline std::string Cut_At_Percent(const std::string &text, int percent)
{
    return text.substr(0, text.size() * size_t(percent) / 100);
}

/** The text with its last part turned into zero bytes. */
inline std::string Zero_Tail_Percent(const std::string &text, int percent)
{
    const size_t kept = text.size() - text.size() * size_t(percent) / 100;
    return text.substr(0, kept) + std::string(text.size() - kept, '\0');
}

/** How many items of the text were read to their end tag. */
inline int Whole_Items(const std::string &text)
{
    int n = 0;
    for (size_t at = text.find("</Tool"); at != std::string::npos; at = text.find("</Tool", at + 1))
        if (text.find('>', at) != std::string::npos)
            ++n;
    return n;
}

/** An intact catalog just over the read limit: one item whose command line is long. */
inline std::string Too_Large_Text()
{
    const std::string path = G("路径");
    return "<" + G("所有分类") + "><Big><Tool><" + path + ">" + std::string(Files::Document_Limit, 'x') + "</" + path +
           "></Tool></Big></" + G("所有分类") + ">";
}

} // namespace Damaged_Catalogs
