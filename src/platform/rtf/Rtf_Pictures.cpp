/*
 * Turns a read {\pict} group into an image the document shows, and back into RTF text.
 * Picture_Format picks the picture's bytes, wraps a device-independent bitmap in a BMP file
 * header, decodes it within the page limits, adds it as a numbered image resource, and stores the
 * bytes, kind and size words as they were read in user properties of the format. Picture_Text
 * reads those properties back so the picture is written unchanged; an image without them is
 * encodes as PNG from the document's resource.
 */
#include "platform/rtf/Rtf_Pictures.h"

#include "platform/picture/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <cstdint>

namespace Rtf {

namespace {

// The properties an image format carries for writing the picture back as it was read.
constexpr int Data_Property = QTextFormat::UserProperty + 0x5201;
constexpr int Kind_Property = QTextFormat::UserProperty + 0x5202;
constexpr int Words_Property = QTextFormat::UserProperty + 0x5203;

// A page shows pictures up to 16 M pixels; a larger one (or a crafted header) is not decoded, and
// a decode costing more than two seconds of processor time is ended (in the picture helper).
constexpr ::Picture::Limits Page_Limits {16384, 16ll << 20, 1, 2000};

QByteArray Data_Of(const Picture &picture)
{
    // Data from \binN is used before the hex digits; only hex digits are kept, so spaces or other
    // bytes gathered among them cannot shift the pairs.
    if (!picture.binary.empty())
        return QByteArray::fromStdString(picture.binary);
    std::string digits;
    digits.reserve(picture.hex.size());
    for (char c : picture.hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    return QByteArray::fromHex(QByteArray::fromStdString(digits));
}

std::uint32_t Little_Endian(const QByteArray &data, int at)
{
    // Reads four bytes from at as a little-endian number, so 28 00 00 00 gives 40; the caller
    // keeps at + 3 inside data.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

void Append_Little_Endian(QByteArray &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A device-independent bitmap is a BMP file without its 14-byte file header: the header says
// where the pixels start, after the info header and the colour table.
QByteArray Bmp_Of_Dib(const QByteArray &dib)
{
    // Forty bytes hold the smallest info header, so every fixed offset read below, up to byte 35,
    // lies inside the data.
    if (dib.size() < 40)
        return {};
    std::uint32_t header = Little_Endian(dib, 0);
    if (header < 40 || header > std::uint32_t(dib.size()))
        return {};
    unsigned bits = static_cast<unsigned char>(dib[14]) | (static_cast<unsigned char>(dib[15]) << 8);
    std::uint32_t compression = Little_Endian(dib, 16);
    std::uint32_t colours = Little_Endian(dib, 32);
    // A colour count of 0 with 8 or fewer bits per pixel means the full palette: 8 bits gives 256
    // entries.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // Compressions 3 and 6 after a 40-byte header put 12 or 16 bytes of masks before the colour
    // table.
    std::uint64_t masks = (header == 40 && (compression == 3 || compression == 6)) ? (compression == 3 ? 12 : 16) : 0;
    // For an 8-bit bitmap with a 40-byte header, no masks and 256 colours, the pixels start at 14
    // + 40 + 1024 = 1078; 64-bit sums keep a huge colour count from wrapping.
    std::uint64_t offset = 14 + std::uint64_t(header) + masks + std::uint64_t(colours) * 4;
    if (offset > std::uint64_t(dib.size()) + 14)
        return {};
    QByteArray bmp("BM");
    // The file size counts the 14 added bytes; the zero word fills the reserved fields.
    Append_Little_Endian(bmp, std::uint32_t(dib.size() + 14));
    Append_Little_Endian(bmp, 0);
    Append_Little_Endian(bmp, std::uint32_t(offset));
    return bmp + dib;
}

std::optional<QImage> Decode(const QByteArray &bytes)
{
    QImage image = ::Picture::Decode(std::string_view(bytes.constData(), size_t(bytes.size())), Page_Limits);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QTextImageFormat> Picture_Format(const Picture &picture, QTextDocument &document, int number)
{
    const char *format = picture.kind == "pngblip"    ? "png"
                         : picture.kind == "jpegblip" ? "jpeg"
                         : picture.kind == "dibitmap" ? "bmp"
                                                      : nullptr;
    if (!format)
        return std::nullopt;
    QByteArray data = Data_Of(picture);
    // A bitmap is decoded from the rebuilt BMP file, but data keeps the bytes as read, so the
    // bitmap is written back without the added header.
    std::optional<QImage> image = Decode(picture.kind == "dibitmap" ? Bmp_Of_Dib(data) : data);
    if (!image)
        return std::nullopt;
    // The number keeps each picture's resource name distinct within the document.
    QString name = QStringLiteral("rtf-picture:%1").arg(number);
    document.addResource(QTextDocument::ImageResource, QUrl(name), QVariant(*image));
    QTextImageFormat shown;
    shown.setName(name);
    // Goal sizes are in twips, 15 to a pixel at 96 per inch: \picwgoal3000 shows 200 pixels wide;
    // without a goal the image's own size is used.
    shown.setWidth(picture.width_twips > 0 ? picture.width_twips / 15.0 : image->width());
    shown.setHeight(picture.height_twips > 0 ? picture.height_twips / 15.0 : image->height());
    shown.setProperty(Data_Property, data);
    shown.setProperty(Kind_Property, QByteArray::fromStdString(picture.kind));
    shown.setProperty(Words_Property, QByteArray::fromStdString(picture.words));
    return shown;
}

std::string Picture_Text(const QTextImageFormat &format, const QTextDocument &document)
{
    QByteArray data = format.property(Data_Property).toByteArray();
    std::string kind = format.property(Kind_Property).toByteArray().toStdString();
    std::string words = format.property(Words_Property).toByteArray().toStdString();
    if (data.isEmpty() || kind.empty()) { // a picture that came from elsewhere goes as PNG
        QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // An empty string comes back when the resource holds no image or PNG encoding fails.
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {};
        kind = "pngblip";
        // For a format 200 by 100 pixels, the goals become \picwgoal3000\pichgoal1500.
        words = "\\picw" + std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) + "\\picwgoal" +
                std::to_string(int(format.width() * 15)) + "\\pichgoal" + std::to_string(int(format.height() * 15));
    }
    std::string text = "{\\pict\\" + kind + words + "\r\n";
    QByteArray hex = data.toHex();
    // The hex digits go 128 to a line, that is 64 bytes, each line ending in CRLF.
    for (qsizetype at = 0; at < hex.size(); at += 128)
        text += hex.mid(at, 128).toStdString() + "\r\n";
    return text + "}";
}

} // namespace Rtf
