/*
 * Paints the program's pictures with QPainter: the window skin with its title and rule, a weather
 * picture for each code, and the 16-pixel icons of the date tree. Weather scales a radius from the
 * picture height and hands it, with the picture's centre, to the helpers Cloud, Sun, Drops and
 * Wind. Each helper paints one motif and sets its own pen and brush first. Every picture gets
 * antialiasing or is drawn through Pictures::Drawn.
 */
#include "diary/Diary_Pictures.h"

#include "platform/gui/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Diary_Pictures {

namespace {

void Cloud(QPainter &painter, QPointF centre, double r, const QColor &colour)
{
    QPainterPath cloud;
    // Three overlapping ellipses and a rectangle under them make the cloud. simplified() merges
    // them into one outline, so the inner edges are not stroked.
    cloud.addEllipse(centre + QPointF(-r * 1.1, r * 0.2), r * 0.8, r * 0.7);
    cloud.addEllipse(centre + QPointF(0, -r * 0.2), r, r);
    cloud.addEllipse(centre + QPointF(r * 1.1, r * 0.25), r * 0.75, r * 0.65);
    cloud.addRect(QRectF(centre.x() - r * 1.1, centre.y() + r * 0.2, r * 2.2, r * 0.7));
    painter.setPen(QPen(colour.darker(130), 1));
    painter.setBrush(colour);
    painter.drawPath(cloud.simplified());
}

void Sun(QPainter &painter, QPointF centre, double r)
{
    painter.setPen(QPen(QColor(240, 160, 0), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        painter.save();
        // Each ray is drawn along the x axis of a frame turned i times 45 degrees about the
        // centre, so eight rays close the circle. restore undoes the turn before the next ray.
        painter.translate(centre);
        painter.rotate(i * 45);
        painter.drawLine(QPointF(r * 1.3, 0), QPointF(r * 1.75, 0));
        painter.restore();
    }
    painter.setBrush(QColor(255, 200, 30));
    painter.drawEllipse(centre, r, r);
}

void Drops(QPainter &painter, QPointF from, double step, bool snow)
{
    for (int i = 0; i < 3; ++i) {
        // Odd drops sit 3 pixels lower, so the three are staggered, step apart across.
        QPointF at = from + QPointF(i * step, (i % 2) * 3);
        if (snow) {
            painter.setPen(QPen(QColor(90, 140, 210), 1.5));
            painter.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
            painter.drawLine(at + QPointF(-1.5, -2.6), at + QPointF(1.5, 2.6));
            painter.drawLine(at + QPointF(1.5, -2.6), at + QPointF(-1.5, 2.6));
        } else {
            painter.setPen(QPen(QColor(40, 110, 220), 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(at, at + QPointF(-2, 5));
        }
    }
}

void Wind(QPainter &painter, QRectF area)
{
    painter.setPen(QPen(QColor(70, 120, 170), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The gusts lie at 28%, 50% and 72% of the height. The middle one reaches 75% of the
        // width, the others 60%.
        double y = area.top() + area.height() * (0.28 + 0.22 * i);
        double length = area.width() * (i == 1 ? 0.75 : 0.6);
        QPainterPath gust(QPointF(area.left() + area.width() * 0.12, y));
        gust.cubicTo(QPointF(area.left() + length * 0.5, y - 4), QPointF(area.left() + length * 0.8, y + 4),
                     QPointF(area.left() + length, y - 1));
        painter.drawPath(gust);
    }
}

void Draw_Tree_Picture(QPainter &painter, int index)
{
    // Even indexes draw the plain icon and odd ones the selected, orange one: 0 and 1 are the
    // month icon, 2 and 3 the day icon.
    bool selected = index % 2 == 1;
    QColor accent = selected ? QColor(230, 120, 20) : Pictures::Accent();
    if (index < 2) { // a month: a calendar sheet
        painter.setPen(QPen(accent.darker(120), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 2, 2);
        painter.fillRect(QRectF(2, 3, 12, 3.5), accent);
        painter.fillRect(QRectF(4, 8.5, 2, 2), accent);
        painter.fillRect(QRectF(7, 8.5, 2, 2), accent);
        painter.fillRect(QRectF(10, 8.5, 2, 2), accent);
    } else { // a day: a written page
        painter.setPen(QPen(accent.darker(120), 1));
        painter.setBrush(selected ? QColor(255, 240, 220) : Qt::white);
        painter.drawRect(QRectF(3.5, 1.5, 9, 13));
        painter.setPen(QPen(accent, 1));
        for (int y : {5, 8, 11})
            painter.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
    }
}

} // namespace

QImage Skin()
{
    QImage skin = Pictures::Window_Skin(QSize(780, 500), QStringLiteral("doraz"), 28);
    QPainter painter(&skin);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Pictures::Accent());
    painter.drawText(QRect(30, 34, 240, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("doraz 日记"));
    painter.setPen(QPen(Pictures::Accent().lighter(150), 1));
    painter.drawLine(QPoint(26, 100), QPoint(754, 100));
    return skin;
}

QPixmap Weather(char code, QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(250, 252, 255));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius is 22% of the height: for the 64 by 37 buttons, about 8.1 pixels.
    double r = size.height() * 0.22;
    QPointF centre(size.width() / 2.0, size.height() / 2.0);
    switch (code) {
    case '2':
        Cloud(painter, centre, r, QColor(170, 176, 186));
        break;
    case '3':
        // The cloud is raised by half a radius to leave room for the rain below it.
        Cloud(painter, centre - QPointF(0, r * 0.5), r, QColor(150, 160, 175));
        Drops(painter, centre + QPointF(-r, r * 0.9), r, false);
        break;
    case '4':
        Cloud(painter, centre - QPointF(0, r * 0.5), r, QColor(215, 222, 232));
        Drops(painter, centre + QPointF(-r, r * 1.1), r, true);
        break;
    case '5':
        Wind(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        break;
    // Code '1' and any other character not listed above draw the sun.
    default:
        Sun(painter, centre, r * 0.9);
        break;
    }
    painter.setPen(QPen(Pictures::Accent().lighter(140), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offsets put the one-pixel border on pixel centres, so it is drawn sharp at
    // the picture's edge.
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return picture;
}

QPixmap Tree_Picture(int index)
{
    return Pictures::Drawn(QSize(16, 16), [index](QPainter &painter) { Draw_Tree_Picture(painter, index); });
}

} // namespace Diary_Pictures
