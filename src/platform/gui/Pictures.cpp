/*
 * Paints the program's small pictures in code: title-bar buttons, a window background with a
 * rounded outline and title band, and lettered badges. Accent and Body supply the shared colours.
 * Drawn gives a drawing function a transparent, antialiased pixmap to paint on.
 */
#include "platform/gui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

QColor Accent() { return QColor(0x2b, 0x6c, 0xb0); }
QColor Body() { return QColor(0xee, 0xf3, 0xfa); }

QPixmap Drawn(QSize size, const std::function<void(QPainter &)> &draw)
{
    QPixmap picture(size);
    // The pixmap is filled transparent first, because a new pixmap's contents are undefined; the
    // painter is ended before returning so that painting is finished.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return picture;
}

void Set_Bold_Font(QPainter &painter, int pixel_size)
{
    QFont font = painter.font();
    font.setPixelSize(pixel_size);
    font.setBold(true);
    painter.setFont(font);
}

QPixmap Title_Button(Title_Kind kind, bool hover)
{
    return Drawn(QSize(16, 16), [kind, hover](QPainter &painter) {
        // Close is red and every other kind uses a lightened accent; hover lightens the face
        // further.
        QColor face = kind == Title_Close ? QColor(0xd0, 0x45, 0x3c) : Accent().lighter(130);
        painter.setBrush(hover ? face.lighter(125) : face);
        painter.setPen(QPen(face.darker(140), 1));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Close gets a cross, and every other kind gets a single bar near the bottom.
        if (kind == Title_Close) {
            painter.drawLine(QPointF(5, 5), QPointF(11, 11));
            painter.drawLine(QPointF(11, 5), QPointF(5, 11));
        } else {
            painter.drawLine(QPointF(4.5, 11), QPointF(11.5, 11));
        }
    });
}

QImage Window_Skin(QSize size, const QString &caption, int title_height)
{
    // RGB32 has no alpha channel, so the corners outside the rounded outline stay white from this
    // fill.
    QImage skin(size, QImage::Format_RGB32);
    skin.fill(Qt::white);
    QPainter painter(&skin);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, size.width() - 1, size.height() - 1), 8, 8);
    // Clipping to the outline keeps the body and title band inside the rounded corners. It is
    // switched off before the outline is stroked, so the border is drawn in full.
    painter.setClipPath(outline);
    painter.fillRect(skin.rect(), Body());
    QLinearGradient band(0, 0, 0, title_height);
    band.setColorAt(0, Accent().lighter(140));
    band.setColorAt(1, Accent());
    painter.fillRect(QRect(0, 0, size.width(), title_height), band);
    painter.setClipping(false);
    painter.setPen(QPen(Accent().darker(130), 1));
    painter.drawPath(outline);
    Set_Bold_Font(painter, 12);
    painter.setPen(Qt::white);
    // The caption starts 10 pixels in, leaves 50 pixels free at the right, and is centred
    // vertically in the title band.
    painter.drawText(QRect(10, 0, size.width() - 60, title_height), Qt::AlignVCenter | Qt::AlignLeft, caption);
    return skin;
}

QPixmap Badge(QSize size, QColor colour, const QString &glyph)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    // The corner radius is a fifth of each side, so a 20 by 20 badge gets radius 4 and a 15-pixel
    // glyph font.
    painter.drawRoundedRect(box, size.width() / 5.0, size.height() / 5.0);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(int(size.height() * 0.75));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, glyph);
    return picture;
}

} // namespace Pictures
