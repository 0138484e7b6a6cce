/*
 * Tells UTF-8 names from others, converts the others with Codec::To_Utf8, and splits names into
 * path parts.
 */
#include "platform/Archive_Names.h"

#include "platform/Codec.h"

#include <QStringDecoder>

namespace Archive_Names {

bool Is_Utf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // An empty view decodes without error, so it counts as UTF-8.
    return !decoder.hasError();
}

std::string Disk_Name(std::string_view stored)
{
    return Is_Utf8(stored) ? std::string(stored) : Codec::To_Utf8(stored);
}

// Splits on "/" and "\", dropping empty and "." parts: "a//./b\c/" gives {a, b, c}. A leading
// separator, any ".." or no part left gives false; components may then hold the parts before the
// "..".
bool Safe_Components(std::string_view name, std::vector<std::string> &components)
{
    components.clear();
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            components.emplace_back(part);
        start = end + 1;
    }
    return !components.empty();
}

} // namespace Archive_Names
