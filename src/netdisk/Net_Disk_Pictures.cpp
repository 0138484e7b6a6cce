/*
 * Draws the network disk's pictures with QPainter instead of loading image files. It draws the
 * window background with its banner, emblem, four word buttons and frame; the window shape;
 * word-button overlays; and 16×16 tree icons and 32×32 list icons chosen by number. Every picture
 * starts from Pictures::Drawn or Pictures::Window_Skin. The list numbers match the ones
 * File_Picture returns.
 */
#include "netdisk/Net_Disk_Pictures.h"

#include "platform/gui/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Net_Disk_Pictures {
namespace {

// The background's size; Shape asks for 690×446 instead.
const QSize Window_Size(689, 445);

struct Word_Place
{
    QRect rect;
    const char *utf8;
};

// Label rectangles in window coordinates; the labels are kept as UTF-8 and converted with fromUtf8
// when drawn.
const Word_Place Button_Words[] = {
    {QRect(218, 66, 91, 26), "用户登陆"},
    {QRect(328, 66, 90, 26), "目录管理"},
    {QRect(442, 66, 90, 26), "文件管理"},
    {QRect(555, 66, 90, 26), "使用帮助"},
};

void Draw_Disk_Emblem(QPainter &painter, QRectF box)
{
    painter.setPen(QPen(Pictures::Accent().darker(140), 2));
    painter.setBrush(Pictures::Accent());
    painter.drawRoundedRect(box, 6, 6);
    painter.setBrush(QColor(0xf4, 0xc4, 0x30));
    // A yellow tab 10 wide and 16 high, starting 4 inside the right edge and centred vertically.
    // Example: the box at 24,42 sized 64×44 gives x 84 to 94 and y 56 to 72.
    painter.drawRect(QRectF(box.right() - 4, box.center().y() - 8, 10, 16));
    painter.setPen(Qt::white);
    Pictures::Set_Bold_Font(painter, 14);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("U盘"));
}

// Coordinates fit a 16×16 picture; the half-pixel offsets put one-pixel lines on pixel centres, so
// edges stay sharp.
void Draw_Folder(QPainter &painter, QColor colour, bool open)
{
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    painter.drawRect(QRectF(1.5, 3.5, 6, 2));
    // The open folder draws a 12-wide back with a lighter slanted flap in front; the closed folder
    // is a single 13-wide body.
    if (open) {
        painter.drawRect(QRectF(1.5, 5.5, 12, 8));
        painter.setBrush(colour.lighter(120));
        QPolygonF flap({QPointF(3.5, 8.5), QPointF(15.5, 8.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)});
        painter.drawPolygon(flap);
    } else {
        painter.drawRect(QRectF(1.5, 5.5, 13, 8));
    }
}

void Draw_Tree_Picture(QPainter &painter, int picture)
{
    const QColor folder(0xf0, 0xc0, 0x50);
    // 0 and 1 are the closed and open folder; Tree_Icon also uses 1 as every icon's selected
    // picture, and any number past 6 draws the hand.
    switch (picture) {
    case 0:
        Draw_Folder(painter, folder, false);
        break;
    case 1:
        Draw_Folder(painter, folder, true);
        break;
    case 2: // framed picture
        painter.setPen(QPen(QColor(0x80, 0x50, 0x20), 1.5));
        painter.setBrush(QColor(0x9c, 0xd4, 0xf5));
        painter.drawRect(QRectF(1.5, 2.5, 13, 11));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3c, 0x9a, 0x3c));
        painter.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(7, 6), QPointF(11, 12)}));
        break;
    case 3: // lightning
        painter.setPen(QPen(QColor(0xa0, 0x70, 0x00), 1));
        painter.setBrush(QColor(0xff, 0xd0, 0x20));
        painter.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(3, 9), QPointF(8, 9), QPointF(6, 15), QPointF(13, 6),
                                       QPointF(8, 6), QPointF(10, 1)}));
        break;
    case 4: // person
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3a, 0x7b, 0xc8));
        painter.drawEllipse(QRectF(5, 1, 6, 6));
        painter.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
        break;
    case 5: // folder with a window
        Draw_Folder(painter, folder, false);
        painter.setPen(QPen(Qt::darkBlue, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6.5, 7.5, 7, 5));
        break;
    case 6: // text page
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        // Draws lines at y 4, 6, 8, 10 and 12, five in all.
        for (int y = 4; y <= 12; y += 2)
            painter.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
        break;
    default: // pointing hand
        painter.setPen(QPen(QColor(0x90, 0x60, 0x40), 1));
        painter.setBrush(QColor(0xfa, 0xd8, 0xb0));
        painter.drawRoundedRect(QRectF(2.5, 6.5, 8, 7), 2, 2);
        painter.drawRoundedRect(QRectF(9.5, 6.5, 6, 2.5), 1, 1);
        break;
    }
}

void Draw_List_Picture(QPainter &painter, int picture)
{
    QPen outline(QColor(0x50, 0x50, 0x60), 1.2);
    painter.setPen(outline);
    // Cases follow File_Picture's numbers: 0 audio and video, 1 text, 2 images, 3 programs, 4
    // archives; 5 and any other number fall to the blank pages.
    switch (picture) {
    case 0: // musical note
        painter.setBrush(QColor(0x8a, 0x3c, 0xc8));
        painter.drawEllipse(QRectF(6, 20, 9, 7));
        painter.drawEllipse(QRectF(18, 17, 9, 7));
        painter.drawRect(QRectF(13.5, 5, 1.5, 18));
        painter.drawRect(QRectF(25.5, 3, 1.5, 18));
        painter.drawPolygon(QPolygonF({QPointF(13.5, 5), QPointF(27, 3), QPointF(27, 7), QPointF(13.5, 9)}));
        break;
    case 1: // page with pen
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(5.5, 3.5, 18, 25));
        // Draws lines at y 9, 13, 17 and 21; the next step, 25, passes 23, so there are four
        // lines.
        for (int y = 9; y <= 23; y += 4)
            painter.drawLine(QPointF(8, y), QPointF(20, y));
        painter.setBrush(QColor(0x2b, 0x6c, 0xb0));
        painter.drawPolygon(
            QPolygonF({QPointF(27, 8), QPointF(30, 11), QPointF(18, 24), QPointF(15, 25), QPointF(16, 21)}));
        break;
    case 2: // picture
        painter.setBrush(QColor(0x9c, 0xd4, 0xf5));
        painter.drawRect(QRectF(3.5, 6.5, 25, 19));
        painter.setBrush(QColor(0x3c, 0x9a, 0x3c));
        painter.drawPolygon(QPolygonF({QPointF(5, 24), QPointF(13, 12), QPointF(21, 24)}));
        painter.setBrush(QColor(0xff, 0xd0, 0x20));
        painter.drawEllipse(QRectF(20, 9, 5, 5));
        break;
    case 3: // plain box
        painter.setBrush(QColor(0xd8, 0xb0, 0x78));
        painter.drawRect(QRectF(5.5, 11.5, 21, 16));
        painter.setBrush(QColor(0xe8, 0xc8, 0x98));
        painter.drawPolygon(QPolygonF({QPointF(5.5, 11.5), QPointF(10, 5), QPointF(31, 5), QPointF(26.5, 11.5)}));
        break;
    case 4: // strapped stack of books
        for (int i = 0; i < 3; ++i) {
            // The hues step by 90, giving 20, 110 and 200, so the three books differ in colour.
            painter.setBrush(QColor::fromHsv(20 + 90 * i, 160, 200));
            painter.drawRect(QRectF(4.5, 8.5 + 6 * i, 23, 6));
        }
        painter.setBrush(QColor(0x60, 0x40, 0x20));
        painter.drawRect(QRectF(14.5, 6.5, 3, 22));
        break;
    default: // blank pages
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9.5, 3.5, 17, 22));
        painter.drawRect(QRectF(5.5, 7.5, 17, 22));
        break;
    }
}

QPixmap Tree_Picture(int picture)
{
    return Pictures::Drawn(QSize(16, 16), [picture](QPainter &painter) { Draw_Tree_Picture(painter, picture); });
}

} // namespace

QImage Background()
{
    // The banner band below spans y 34 to 94, 60 high and 10 in from each side: 689 - 20 = 669
    // wide.
    QImage image = Pictures::Window_Skin(Window_Size, QStringLiteral("ZANTO 网络U盘  Ver 1.0.0"), 28);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs over the same y range as the band it fills, from slightly darker than Body
    // at the top to Body at the bottom.
    QLinearGradient banner(0, 34, 0, 94);
    banner.setColorAt(0, Pictures::Body().darker(104));
    banner.setColorAt(1, Pictures::Body());
    painter.fillRect(QRect(10, 34, Window_Size.width() - 20, 60), banner);
    Draw_Disk_Emblem(painter, QRectF(24, 42, 64, 44));
    Pictures::Set_Bold_Font(painter, 20);
    painter.setPen(Pictures::Accent());
    painter.drawText(QRect(98, 40, 120, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("超级网络U盘"));
    Pictures::Set_Bold_Font(painter, 13);
    for (const Word_Place &place : Button_Words) {
        painter.setPen(QPen(Pictures::Accent().darker(120), 1));
        painter.setBrush(Pictures::Body().lighter(104));
        // Shrunk by half a pixel, so the one-pixel outline lies inside place.rect on pixel
        // centres.
        painter.drawRoundedRect(QRectF(place.rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setPen(Pictures::Accent().darker(130));
        painter.drawText(place.rect, Qt::AlignCenter, QString::fromUtf8(place.utf8));
    }
    painter.setPen(QPen(Pictures::Accent().lighter(150), 1));
    painter.setBrush(Qt::NoBrush);
    // The content frame spans x 16.5 to 666.5 and y 90.5 to 404.5, starting just below the banner.
    painter.drawRoundedRect(QRectF(16.5, 90.5, 650, 314), 4, 4);
    return image;
}

// Unlike Background, the shape has no title and is one pixel larger in each direction.
QImage Shape() { return Pictures::Window_Skin(QSize(690, 446), QString()); }

QPixmap Word_Button(QSize size, int state)
{
    // State 0 draws nothing onto what Drawn provides, 1 draws a translucent white highlight, and
    // any other value draws a translucent dark blue shade over the whole button.
    return Pictures::Drawn(size, [size, state](QPainter &painter) {
        if (state == 0)
            return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(state == 1 ? QColor(255, 255, 255, 90) : QColor(0, 40, 90, 60));
        painter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 5, 5);
    });
}

QIcon Tree_Icon(int picture)
{
    QIcon icon;
    icon.addPixmap(Tree_Picture(picture), QIcon::Normal);
    // Each selected tree row shows the open folder, whatever its normal picture is.
    icon.addPixmap(Tree_Picture(1), QIcon::Selected);
    return icon;
}

QIcon List_Icon(int picture)
{
    // The icon holds a single 32×32 pixmap, the list's icon size.
    return QIcon(Pictures::Drawn(QSize(32, 32), [picture](QPainter &painter) { Draw_List_Picture(painter, picture); }));
}

} // namespace Net_Disk_Pictures
