/*
 * Checks whether stored zip entry names are UTF-8, turns them into UTF-8 disk names, and splits a
 * name into parts that stay inside the extraction folder.
 */
#include "platform/archive/Archive_Names.h"

#include "platform/core/Codec.h"

namespace Archive_Names {

bool Is_Utf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The number of continuation bytes the lead byte announces; 4 marks a byte that cannot
        // lead, such as a lone 10xxxxxx.
        size_t follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 4;
        // Rejects the lead bytes C0 and C1, those above F4, and a sequence whose last byte would
        // lie past the end.
        if (follow == 4 || c == 0xc0 || c == 0xc1 || c > 0xf4 || i + follow >= bytes.size())
            return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xc0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

std::string Disk_Name(std::string_view stored)
{
    return Is_Utf8(stored) ? std::string(stored) : Codec::To_Utf8(stored);
}

bool Safe_Components(std::string_view name, std::vector<std::string> &components)
{
    components.clear();
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    size_t start = 0;
    // Runs once past the last separator, so "a/" yields a final empty part, which is dropped;
    // "a//./b" gives {"a", "b"}.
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
    // A name made only of separators and "." parts, such as "./", has no part and is refused.
    return !components.empty();
}

} // namespace Archive_Names
