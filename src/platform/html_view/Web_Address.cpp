#include "platform/html_view/Web_Address.h"

#include <cctype>

namespace {

bool Is_Hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

/**
 * Bytes the engine cannot take as they are: bytes 0x80 and up (the address is GBK, the engine
 * would read them as UTF-8 and send other bytes), blanks and control bytes (the engine drops
 * spaces at the ends, tabs and line breaks everywhere and stops at others), and a "%" that
 * starts no escape (the address would not parse at all).
 */
bool Must_Encode(std::string_view address, size_t at)
{
    const auto byte = static_cast<unsigned char>(address[at]);
    if (byte >= 0x80 || byte <= 0x20 || byte == 0x7F)
        return true;
    if (byte == '%')
        return at + 2 >= address.size() || !Is_Hex(address[at + 1]) || !Is_Hex(address[at + 2]);
    return false;
}

} // namespace

namespace Web_Address {

QUrl From_Bytes(std::string_view address)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(qsizetype(address.size()));
    for (size_t at = 0; at < address.size(); ++at) {
        if (!Must_Encode(address, at)) {
            encoded.append(address[at]);
            continue;
        }
        const auto byte = static_cast<unsigned char>(address[at]);
        encoded.append('%').append(hex[byte >> 4]).append(hex[byte & 0xF]);
    }
    return QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

} // namespace Web_Address
