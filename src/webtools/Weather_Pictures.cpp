/*
 * Draws the weather window's five pictures with QPainter onto 23 by 23 white pixmaps and keeps
 * them in a list built once, on the first Icon_List call. Transparent copies one picture and masks
 * out its white. Pixmaps need the GUI application, so the first call has to come after it exists.
 */
#include "webtools/Weather_Pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const int Side = 23;

void Draw_Sun(QPainter &painter, QPointF centre, qreal radius)
{
    painter.setPen(QPen(QColor(240, 160, 0), 1.5));
    for (int ray = 0; ray < 8; ++ray) {
        // The eight rays are 45 degrees apart and each runs from 1.5 to 4 pixels outside the disc.
        // With radius 5.5 at centre 11.5, a ray ends 9.5 out, at 21, inside the picture.
        const qreal angle = ray * M_PI / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * (radius + 1.5), centre + direction * (radius + 4));
    }
    painter.setBrush(QColor(255, 200, 0));
    painter.drawEllipse(centre, radius, radius);
}

void Draw_Cloud(QPainter &painter, QRectF box, QColor colour)
{
    QPainterPath cloud;
    // The cloud is three overlapping ellipses. simplified merges them into one outline, so no
    // seams are stroked inside the cloud.
    cloud.addEllipse(box.x(), box.y() + box.height() * 0.35, box.width() * 0.45, box.height() * 0.65);
    cloud.addEllipse(box.x() + box.width() * 0.25, box.y(), box.width() * 0.5, box.height() * 0.8);
    cloud.addEllipse(box.x() + box.width() * 0.55, box.y() + box.height() * 0.3, box.width() * 0.45,
                     box.height() * 0.7);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawPath(cloud.simplified());
}

void Draw_Snowflake(QPainter &painter)
{
    painter.setPen(QPen(QColor(60, 140, 220), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(Side / 2.0, Side / 2.0);
    for (int arm = 0; arm < 3; ++arm) {
        const qreal angle = arm * M_PI / 3;
        const QPointF reach(std::cos(angle) * 9, std::sin(angle) * 9);
        painter.drawLine(centre - reach, centre + reach);
    }
}

void Draw_Hand(QPainter &painter)
{
    painter.setPen(QPen(QColor(120, 70, 20), 1));
    painter.setBrush(QColor(255, 220, 170));
    painter.drawRoundedRect(QRectF(2, 8, 9, 9), 2, 2);          // the fist
    painter.drawRoundedRect(QRectF(9, 8.5, 12, 3.5), 1.5, 1.5); // the pointing finger
    painter.drawLine(QPointF(11, 13.5), QPointF(11, 16));
}

QPixmap Picture(int index)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Index 0 draws the sun first so the cloud covers its lower right. Any index other than 0 to 3
    // draws the hand.
    switch (index) {
    case 0:
        Draw_Sun(painter, {8, 8}, 4.5);
        Draw_Cloud(painter, QRectF(5, 9, 17, 11), QColor(235, 240, 248));
        break;
    case 1:
        Draw_Sun(painter, {Side / 2.0, Side / 2.0}, 5.5);
        break;
    case 2:
        Draw_Cloud(painter, QRectF(2, 2, 19, 12), QColor(170, 180, 195));
        painter.setPen(QPen(QColor(40, 110, 220), 1.5));
        for (int drop = 0; drop < 3; ++drop)
            painter.drawLine(QPointF(6 + drop * 5, 16), QPointF(4 + drop * 5, 21));
        break;
    case 3:
        Draw_Snowflake(painter);
        break;
    default:
        Draw_Hand(painter);
        break;
    }
    return pixmap;
}

} // namespace

namespace Weather_Pictures {

const std::vector<QPixmap> &Icon_List()
{
    static const std::vector<QPixmap> pictures = {Picture(0), Picture(1), Picture(2), Picture(3), Picture(4)};
    return pictures;
}

QPixmap Transparent(int index)
{
    if (index < 0 || index >= int(Icon_List().size()))
        return {};
    QPixmap picture = Icon_List()[size_t(index)];
    // Only exactly white pixels become transparent. Antialiased edges blended towards white keep
    // their colour.
    picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return picture;
}

} // namespace Weather_Pictures
