/*
 * Maps RTF font charsets to Windows code pages and turns text bytes into Unicode by code page. A
 * reader passes the page from Code_Page_Of_Charset to Code_Page_Decoder::Decode. Page 936 goes
 * through the program's Codec. Each other page gets one QStringDecoder, created on first use and
 * kept in m_decoders, and a page with no converter name decodes as Latin-1.
 */
#include "platform/rtf/Rtf_Code_Pages.h"

#include "platform/core/Codec.h"

namespace Rtf {

namespace {

// Any page not listed gives nullptr, and that page then decodes as Latin-1. Page 936 never reaches
// here from Decode.
const char *Converter_Name(int code_page)
{
    switch (code_page) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

} // namespace

// Charsets 0 and 2 both give 1252. Any unlisted charset, 1 among them, gives 0.
int Code_Page_Of_Charset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // symbol fonts: the bytes stand for themselves
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

QString Code_Page_Decoder::Decode(std::string_view bytes, int code_page)
{
    // Empty input returns early, so it creates no decoder entry.
    if (bytes.empty())
        return {};
    if (code_page == 936)
        return Codec::To_Unicode(bytes);
    // For example, page 1251 creates a "windows-1251" decoder on its first call and reuses it on
    // later calls.
    QStringDecoder *decoder = Decoder(code_page);
    if (!decoder)
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return decoder->decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

QStringDecoder *Code_Page_Decoder::Decoder(int code_page)
{
    auto found = m_decoders.find(code_page);
    if (found == m_decoders.end()) {
        const char *name = Converter_Name(code_page);
        // Stateless: each call decodes its bytes alone, so a sequence cut off at the end of one
        // call is not carried into the next.
        QStringDecoder decoder = name ? QStringDecoder(name, QStringConverter::Flag::Stateless) : QStringDecoder();
        // A failed lookup is cached as an invalid decoder, so an unknown page is looked up only
        // once.
        found = m_decoders.emplace(code_page, std::move(decoder)).first;
    }
    return found->second.isValid() ? &found->second : nullptr;
}

} // namespace Rtf
