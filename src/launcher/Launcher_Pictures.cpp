/*
 * Paints the launcher's pictures in code on transparent pixmaps. Each picture is built from
 * antialiased shapes drawn back to front, so later shapes cover earlier ones. The command buttons'
 * icons are made from a glyph and a colour chosen by Command_Icon.
 */
#include "launcher/Launcher_Pictures.h"

#include "platform/gui/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Filled transparent, so every pixel a picture leaves unpainted shows what lies beneath it.
QPixmap Blank(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

namespace Launcher_Pictures {

QPixmap Folder()
{
    QPixmap picture = Blank(16);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor edge(0xb0, 0x80, 0x20);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(QColor(0xf0, 0xc0, 0x50));
    // Coordinates sit on half pixels so the 1-pixel edges fall on whole pixels. The tab is drawn
    // first, so the body, starting at 4.5, covers its lower edge.
    painter.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1); // tab
    painter.setBrush(QColor(0xf8, 0xd8, 0x70));
    painter.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
    painter.setPen(QPen(QColor(0xff, 0xf0, 0xb0), 1));
    painter.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
    return picture;
}

QPixmap Pointing_Hand()
{
    QPixmap picture = Blank(16);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x60, 0x40, 0x20), 1));
    painter.setBrush(QColor(0xff, 0xdc, 0xb0));
    QPainterPath hand;
    hand.addRoundedRect(QRectF(6.5, 1.5, 3, 8), 1.5, 1.5);  // the pointing finger
    hand.addRoundedRect(QRectF(3.5, 7.5, 10, 7), 2.5, 2.5); // the fist
    // simplified() merges the finger and the fist into one outline, so the edge where they overlap
    // is not stroked across the hand.
    painter.drawPath(hand.simplified());
    painter.setPen(QPen(QColor(0xc0, 0x90, 0x60), 1));
    painter.drawLine(QPointF(9.5, 10), QPointF(9.5, 12.5));
    painter.drawLine(QPointF(11.5, 10), QPointF(11.5, 12.5));
    return picture;
}

QPixmap Drum_Kit()
{
    QPixmap picture = Blank(32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shell(0xc0, 0x30, 0x30), metal(0xd8, 0xb0, 0x40), skin(0xf4, 0xf0, 0xe6);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
    // The stands come before the cymbals so the cymbals cover their tops; each tom's skin ellipse
    // is drawn after its shell, over the shell's top edge.
    painter.drawLine(QPointF(4, 9), QPointF(4, 28)); // cymbal stands
    painter.drawLine(QPointF(28, 9), QPointF(28, 28));
    painter.setBrush(metal);
    painter.drawEllipse(QRectF(0.5, 7, 8, 3));
    painter.drawEllipse(QRectF(23.5, 7, 8, 3));
    painter.setBrush(shell); // bass drum
    painter.drawEllipse(QRectF(9, 14, 14, 14));
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(12, 17, 8, 8));
    painter.setBrush(shell); // toms
    painter.drawRoundedRect(QRectF(8, 8, 7, 6), 2, 2);
    painter.drawRoundedRect(QRectF(17, 8, 7, 6), 2, 2);
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(8, 7, 7, 2.5));
    painter.drawEllipse(QRectF(17, 7, 7, 2.5));
    return picture;
}

QIcon Command(Command_Icon icon)
{
    // Command_Icon indexes both tables, so they follow its order: Run_Icon takes the first glyph
    // and colour, Settings_Icon the last.
    static const char *const glyphs[] = {"▶", "+", "−", "⚙"};
    static const QColor colours[] = {QColor(0x2f, 0x9e, 0x44), QColor(0x2b, 0x6c, 0xb0), QColor(0x2b, 0x6c, 0xb0),
                                     QColor(0x8a, 0x5a, 0x00)};
    return QIcon(Pictures::Badge(QSize(16, 16), colours[icon], QString::fromUtf8(glyphs[icon])));
}

} // namespace Launcher_Pictures
