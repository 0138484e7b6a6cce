#include "platform/record_source/Like_Pattern.h"

#include <cstdint>
#include <string>
#include <string_view>

// Input: a search pattern, a zero byte, a text. Matching never crashes or hangs, every text
// matches "%", and an ASCII text matches itself with its special characters written as "[c]".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find('\0');
    const std::string_view pattern = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    Like_Pattern(pattern).Matches(text);
    if (!Like_Pattern("%").Matches(text))
        __builtin_trap();
    // Checked on ASCII texts: in GBK text "[" and "_" can be the second byte of a character.
    std::string literal;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return 0;
        literal += (c == '%' || c == '_' || c == '[') ? std::string("[") + c + "]" : std::string(1, c);
    }
    if (!Like_Pattern(literal).Matches(text))
        __builtin_trap();
    return 0;
}
