#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

std::string Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

/** A few kilobytes of PNG that decode to a picture of side x side pixels. */
std::string Png_Bomb(int side)
{
    QImage picture(side, side, QImage::Format_Mono);
    picture.fill(0);
    return Encoded(picture, "png");
}

} // namespace

TEST(Picture, FramesBeyondTheLimitsAreNotDecoded)
{
    const std::string bomb = Png_Bomb(12000);
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_TRUE(Picture::Decode(bomb, Picture::Icon_Limits).isNull());
    EXPECT_TRUE(Icon_File::Read(bomb, 16).isNull()) << "a catalog icon goes through the same limits";
    EXPECT_TRUE(Picture::Decode(bomb, {16384, 1 << 20, 1}).isNull()) << "pixels count, not only sides";

    QImage small(40, 30, QImage::Format_ARGB32);
    small.fill(Qt::red);
    for (const char *format : {"png", "bmp", "ico"}) {
        SCOPED_TRACE(format);
        const QImage decoded = Picture::Decode(Encoded(small, format), Picture::Icon_Limits);
        EXPECT_EQ(decoded.size(), QSize(40, 30));
        EXPECT_EQ(Picture::Decode(Encoded(small, format), {39, 100000, 1}).isNull(), true);
    }
    EXPECT_TRUE(Picture::Decode("not a picture").isNull());
    EXPECT_TRUE(Picture::Decode_Frames({}, Picture::Icon_Limits).empty());
}
