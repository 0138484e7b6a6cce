/*
 * Turns file bytes and paths into square ARGB32 pictures for icons, and a picture into .ico bytes.
 * Read decodes the frame nearest the wanted size through Picture, Write encodes through Qt's ico
 * image writer, and Scaled is the last step of both and of every theme lookup, so each non-null
 * result is size by size. File_Icon tries in turn a folder's theme icon, a desktop entry's Icon=
 * picture, the executable's own icon group and the themed icon of the file's type.
 */
#include "platform/icon_file/Icon_File.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/picture/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageWriter>
#include <QMimeDatabase>

#include <filesystem>

namespace {

QImage Scaled(const QImage &image, int size)
{
    // A null image passes through as null; one already at the size is only converted to ARGB32.
    if (image.isNull() || image.size() == QSize(size, size))
        return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
    // Stretched to a square with the aspect ignored: 48x32 at size 32 becomes 32x32.
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage Themed(const QString &name, int size)
{
    if (name.isEmpty())
        return {};
    QIcon icon = QIcon::fromTheme(name);
    // The pixmap may come back smaller than asked, and Scaled brings it up to size.
    return icon.isNull() ? QImage() : Scaled(icon.pixmap(size, size).toImage(), size);
}

/** The value of "Icon=" in the [Desktop Entry] group of a desktop entry. */
QString Desktop_Entry_Icon(std::string_view bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    bool in_entry = false;
    for (const QString &raw : text.split('\n')) {
        QString line = raw.trimmed();
        // Every group header switches the flag, so only Icon= lines inside [Desktop Entry] count
        // and the first such line wins; with none the result is empty, which Themed turns into a
        // null image.
        if (line.startsWith('['))
            in_entry = line == QStringLiteral("[Desktop Entry]");
        else if (in_entry && line.startsWith(QStringLiteral("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

/** The bytes of a picture file named by outside input: "" unless it is a regular file of
 *  reasonable size, so a pipe or a device never blocks or floods. */
std::string Read_Picture_File(const QString &path)
{
    constexpr size_t Largest_Picture_File = size_t(4) << 20;
    return Files::Read_File(Codec::From_Unicode(path), Largest_Picture_File);
}

QImage Desktop_Entry_Picture(std::string_view bytes, int size)
{
    QString icon = Desktop_Entry_Icon(bytes);
    // An absolute value names a picture file read from disk; anything else is taken as a theme
    // icon name.
    if (QFileInfo(icon).isAbsolute())
        return Icon_File::Read(Read_Picture_File(icon), size);
    return Themed(icon, size);
}

QImage Type_Picture(std::string_view path, int size, QMimeDatabase::MatchMode mode = QMimeDatabase::MatchDefault)
{
    QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(Files::Native_Path(path).string()), mode);
    QImage picture = Themed(type.iconName(), size);
    // The type's own icon name is tried first, then the generic name it shares with its family.
    return picture.isNull() ? Themed(type.genericIconName(), size) : picture;
}

} // namespace

namespace Icon_File {

QImage Read(std::string_view bytes, int size, const std::atomic<bool> *stop)
{
    if (bytes.empty() || size <= 0)
        return {};
    return Scaled(Picture::Decode_Nearest(bytes, size, Picture::Icon_Limits, stop), size);
}

std::optional<std::string> Write(const QImage &picture, int size, std::string *error)
{
    auto fail = [error](std::string why) -> std::optional<std::string> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (picture.isNull())
        return fail("there is no picture");
    if (size <= 0)
        return fail("an icon is at least 1 pixel a side");
    QImage icon = Scaled(picture, size);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(icon))
        return fail("the icon encoder refused: " + writer.errorString().toStdString());
    return data.toStdString();
}

QImage File_Icon(std::string_view path, int size)
{
    if (Files::Is_Folder(path))
        return Themed(QStringLiteral("folder"), size);
    if (!Files::Exists(path))
        return {};
    // A pipe or device is never opened: reading one could wait for ever.
    std::error_code error;
    // MatchExtension keeps the type lookup from reading the content as well.
    if (!std::filesystem::is_regular_file(Files::Native_Path(path), error))
        return Type_Picture(path, size, QMimeDatabase::MatchExtension);
    // Mapped rather than read: a browsed file may be large and only a few pages are looked at.
    QFile file(QString::fromStdString(Files::Native_Path(path).string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An empty file or a failed map leaves bytes empty; the desktop entry and executable steps
    // then find nothing and the type icon is used.
    const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    std::string_view bytes =
        mapped ? std::string_view(reinterpret_cast<const char *>(mapped), size_t(file.size())) : std::string_view();
    if (Codec::To_Unicode(path).endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        QImage picture = Desktop_Entry_Picture(bytes, size);
        if (!picture.isNull())
            return picture;
    }
    // Any failure of Executable_Icon, absent or damaged icon alike, becomes empty here and is not
    // reported.
    std::string own = Executable_Icon(bytes).value_or("");
    if (!own.empty()) {
        QImage picture = Read(own, size);
        if (!picture.isNull())
            return picture;
    }
    return Type_Picture(path, size);
}

} // namespace Icon_File
