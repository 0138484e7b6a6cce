// The decode itself, in the process that runs it: the picture helper program (and the fuzzers).
#include "platform/picture/Picture.h"

#include "platform/picture/Picture_Check.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

/** Megabytes that the reader may allocate for one frame: the largest frame at 32 bits a pixel. */
int Allocation_Megabytes(const Picture::Limits &limits)
{
    return int(std::max<qint64>(1, (limits.largest_pixels * 4 + (1 << 20) - 1) >> 20));
}

/** How far a width is from the wanted size; any larger width is nearer than any smaller one. */
qint64 Distance(int width, int size) { return width >= size ? width - size : (qint64(1) << 32) + size - width; }

QSize To_Size(const Picture_Check::Frame_Size &size)
{
    constexpr int64_t Largest = std::numeric_limits<int>::max();
    if (size.width <= 0 || size.height <= 0)
        return {};
    return QSize(int(std::min(size.width, Largest)), int(std::min(size.height, Largest)));
}

/**
 * The frame to decode, read from headers only: an icon frame's own header, else what the reader
 * takes from the file's header; -1 when none is within the limits. A format that tells its size
 * only by decoding has its first frame chosen, held by the allocation limit and checked after.
 * moved: the reader was moved off the first frame.
 */
int Nearest_Frame(QImageReader &reader, const std::vector<Picture_Check::Frame_Size> &icon_frames, int size,
                  const Picture::Limits &limits, bool &moved)
{
    const bool icon = !icon_frames.empty();
    const int count = icon ? int(std::min<size_t>(icon_frames.size(), size_t(limits.largest_frames)))
                           : std::clamp(reader.imageCount(), 1, limits.largest_frames);
    int best = -1;
    qint64 best_distance = 0;
    for (int i = 0; i < count; ++i) {
        QSize claimed;
        if (icon)
            claimed = To_Size(icon_frames[size_t(i)]);
        else if (i == 0 || reader.jumpToImage(i))
            claimed = reader.size();
        else
            break;
        moved = moved || (!icon && i > 0);
        if (!icon && i == 0 && !claimed.isValid())
            return 0;
        if (!claimed.isValid() || !Picture::Within(claimed, limits))
            continue;
        const qint64 distance = Distance(claimed.width(), size);
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace

namespace Picture {

QImage Decode_Nearest_Here(std::string_view bytes, int size, const Limits &limits)
{
    const std::string checked = Picture_Check::For_Decoder(bytes, limits.largest_frames).value_or("");
    if (checked.empty())
        return {};
    QByteArray data = QByteArray::fromRawData(checked.data(), qsizetype(checked.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(Allocation_Megabytes(limits));
    bool moved = false;
    const int frame = Nearest_Frame(reader, Picture_Check::Icon_Frame_Sizes(checked), size, limits, moved);
    if (frame < 0 || !Picture_Check::Image_Data_Fits(checked, frame) ||
        ((frame > 0 || moved) && !reader.jumpToImage(frame)))
        return {};
    // A vector picture larger than wanted is drawn at the wanted size: its cost grows with the
    // pixels its shapes cover, and drawn at the size it claims (up to the largest frame) a picture
    // of one wide stroke could take minutes, only to be scaled down after.
    const QSize claimed = reader.size();
    if (size > 0 && reader.format() == "svg" && claimed.isValid() &&
        (claimed.width() > size || claimed.height() > size))
        reader.setScaledSize(claimed.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    return !image.isNull() && Within(image.size(), limits) ? image : QImage();
}

} // namespace Picture
