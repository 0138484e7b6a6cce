#pragma once

#include <QString>
#include <string>
#include <string_view>

// Every text of the program is a std::string of GBK bytes; these convert at the edges only.
namespace Codec {

/** GBK bytes to Unicode; any byte sequence decodes (bad bytes become U+FFFD). */
QString To_Unicode(std::string_view gbk);

/** Unicode to GBK bytes; a character outside GBK gets its GB18030 bytes, so nothing is lost. */
std::string From_Unicode(const QString &text);

/** GBK bytes to UTF-8 bytes (file-system names, terminal output). */
std::string To_Utf8(std::string_view gbk);

/** UTF-8 bytes to GBK bytes. */
std::string From_Utf8(std::string_view utf8);

/**
 * GBK bytes to UTF-8 for a file read as text: a byte that starts no GBK character is kept as
 * itself (as the code point U+DC00 plus the byte, which From_Utf8_Keeping_Bytes turns back), so
 * From_Utf8_Keeping_Bytes(To_Utf8_Keeping_Bytes(bytes)) gives back any bytes unchanged.
 */
std::string To_Utf8_Keeping_Bytes(std::string_view gbk);
std::string From_Utf8_Keeping_Bytes(std::string_view utf8);

} // namespace Codec

/** A Chinese literal written in UTF-8 in the source, as GBK bytes: G("超级网络工具"). */
std::string G(std::string_view utf8);
