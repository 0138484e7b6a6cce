#pragma once

#include <QImage>
#include <QPixmap>

// The diary window's pictures, drawn in the program's style.
namespace Diary_Pictures {

/** The window's background and shape, 780 by 500. */
QImage Skin();

/** The picture of a weather mark, "1" sunny to "5" wind. */
QPixmap Weather(char code, QSize size);

/** The date tree's four pictures: 0, 1 month (normal, selected), 2, 3 day (normal, selected). */
QPixmap Tree_Picture(int index);

} // namespace Diary_Pictures
