#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;

// Pictures the program draws itself, in one style: blue title band, light body, rounded
// corners whose outside is white (cut away when a window is shaped from the picture).
namespace Pictures {

enum Title_Kind { Title_Close, Title_Minimise };

/** A 16x16 title button, lighter when under the mouse. */
QPixmap Title_Button(Title_Kind kind, bool hover);

/** A window skin of the given size with a title band of title_height pixels and a caption. */
QImage Window_Skin(QSize size, const QString &caption, int title_height = 24);

/** A picture of the given size, transparent where draw leaves it, drawn with smoothing. */
QPixmap Drawn(QSize size, const std::function<void(QPainter &)> &draw);

/** Sets the painter's font to bold letters of pixel_size pixels. */
void Set_Bold_Font(QPainter &painter, int pixel_size);

/** A rounded square in colour with one white character: the style of every small icon. */
QPixmap Badge(QSize size, QColor colour, const QString &glyph);

/** The program's colours. */
QColor Accent();
QColor Body();

} // namespace Pictures
