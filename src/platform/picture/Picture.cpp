#include "platform/picture/Picture.h"

#include "platform/picture/Picture_Check.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

bool Within(QSize size, const Picture::Limits &limits)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= limits.largest_side &&
           size.height() <= limits.largest_side && qint64(size.width()) * size.height() <= limits.largest_pixels;
}

/** Megabytes that the reader may allocate for one frame: the largest frame at 32 bits a pixel. */
int Allocation_Megabytes(const Picture::Limits &limits)
{
    return int(std::max<qint64>(1, (limits.largest_pixels * 4 + (1 << 20) - 1) >> 20));
}

} // namespace

namespace Picture {

std::vector<QImage> Decode_Frames(std::string_view bytes, const Limits &limits)
{
    std::vector<QImage> frames;
    const std::string checked = Picture_Check::For_Decoder(bytes, limits.largest_frames).value_or("");
    if (checked.empty())
        return frames;
    QByteArray data = QByteArray::fromRawData(checked.data(), qsizetype(checked.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(Allocation_Megabytes(limits));
    const int count = std::clamp(reader.imageCount(), 1, limits.largest_frames);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        // A size the header claims beyond the limits is not decoded; one the reader cannot tell
        // before decoding is held by the allocation limit and checked after.
        const QSize claimed = reader.size();
        if (claimed.isValid() && !Within(claimed, limits))
            continue;
        QImage frame = reader.read();
        if (!frame.isNull() && Within(frame.size(), limits))
            frames.push_back(std::move(frame));
    }
    return frames;
}

QImage Decode(std::string_view bytes, const Limits &limits)
{
    std::vector<QImage> frames = Decode_Frames(bytes, {limits.largest_side, limits.largest_pixels, 1});
    return frames.empty() ? QImage() : frames.front();
}

} // namespace Picture
