#include "platform/core/Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// GB18030 is a superset of GBK: GBK characters keep their two GBK bytes, every other
// character gets four bytes, and decoding accepts both. One decoder/encoder per thread,
// because opening a converter is costly and they keep state.
QStringDecoder &Decoder()
{
    thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    return decoder;
}

QStringEncoder &Encoder()
{
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    return encoder;
}

bool Is_Ascii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

/** Byte length of the GBK (GB18030) character at text[at] when its bytes are well formed, else 0. */
size_t Well_Formed_Length(std::string_view text, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || at + 1 >= text.size())
        return 0;
    const unsigned char second = byte(at + 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    if (second >= 0x30 && second <= 0x39 && at + 3 < text.size() && byte(at + 2) >= 0x81 && byte(at + 2) <= 0xFE &&
        byte(at + 3) >= 0x30 && byte(at + 3) <= 0x39)
        return 4;
    return 0;
}

/** A byte that starts no character, as the UTF-8 bytes of U+DC00 plus the byte. */
void Append_Kept_Byte(std::string &utf8, unsigned char byte)
{
    const unsigned code_point = 0xDC00u + byte;
    utf8 += char(0xE0 | (code_point >> 12));
    utf8 += char(0x80 | ((code_point >> 6) & 0x3F));
    utf8 += char(0x80 | (code_point & 0x3F));
}

/** Well-formed GBK characters to UTF-8; a character the codec cannot carry back is kept as bytes. */
void Append_Characters(std::string &utf8, std::string_view gbk)
{
    const std::string converted = Codec::To_Utf8(gbk);
    if (Codec::From_Utf8(converted) == gbk) {
        utf8 += converted;
        return;
    }
    for (size_t at = 0; at < gbk.size();) {
        const size_t length = Well_Formed_Length(gbk, at);
        const std::string_view one = gbk.substr(at, length);
        const std::string single = Codec::To_Utf8(one);
        if (Codec::From_Utf8(single) == one)
            utf8 += single;
        else
            for (unsigned char c : one)
                if (c < 0x80)
                    utf8 += char(c);
                else
                    Append_Kept_Byte(utf8, c);
        at += length;
    }
}

} // namespace

namespace Codec {

std::string To_Utf8_Keeping_Bytes(std::string_view gbk)
{
    std::string utf8;
    utf8.reserve(gbk.size() + gbk.size() / 2);
    size_t run = 0; // start of the well-formed characters not yet converted
    for (size_t at = 0; at < gbk.size();) {
        const size_t length = Well_Formed_Length(gbk, at);
        if (length > 0) {
            at += length;
            continue;
        }
        Append_Characters(utf8, gbk.substr(run, at - run));
        Append_Kept_Byte(utf8, static_cast<unsigned char>(gbk[at]));
        run = ++at;
    }
    Append_Characters(utf8, gbk.substr(run));
    return utf8;
}

std::string From_Utf8_Keeping_Bytes(std::string_view utf8)
{
    std::string gbk;
    gbk.reserve(utf8.size());
    size_t run = 0;
    for (size_t at = 0; at + 2 < utf8.size(); ++at) {
        const auto first = static_cast<unsigned char>(utf8[at]), second = static_cast<unsigned char>(utf8[at + 1]),
                   third = static_cast<unsigned char>(utf8[at + 2]);
        if (first != 0xED || (second != 0xB2 && second != 0xB3) || (third & 0xC0) != 0x80)
            continue;
        gbk += From_Utf8(utf8.substr(run, at - run));
        gbk += char(((second & 0x03) << 6) | (third & 0x3F));
        run = at + 3;
        at += 2;
    }
    gbk += From_Utf8(utf8.substr(run));
    return gbk;
}

QString To_Unicode(std::string_view gbk)
{
    if (Is_Ascii(gbk))
        return QString::fromLatin1(gbk.data(), qsizetype(gbk.size()));
    QStringDecoder &decoder = Decoder();
    QString text = decoder.decode(QByteArrayView(gbk.data(), qsizetype(gbk.size())));
    decoder.resetState();
    return text;
}

std::string From_Unicode(const QString &text)
{
    QStringEncoder &encoder = Encoder();
    QByteArray bytes = encoder.encode(text);
    encoder.resetState();
    return bytes.toStdString();
}

std::string To_Utf8(std::string_view gbk)
{
    if (Is_Ascii(gbk))
        return std::string(gbk);
    return To_Unicode(gbk).toStdString();
}

std::string From_Utf8(std::string_view utf8)
{
    if (Is_Ascii(utf8))
        return std::string(utf8);
    return From_Unicode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace Codec

std::string G(std::string_view utf8) { return Codec::From_Utf8(utf8); }
