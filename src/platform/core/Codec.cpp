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

} // namespace

namespace Codec {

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

std::string G(std::string_view utf8)
{
    return Codec::From_Utf8(utf8);
}
