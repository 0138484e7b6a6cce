#pragma once

#include <QPixmap>

#include <vector>

// The weather window's pictures, drawn by the program.
namespace Weather_Pictures {

/** The five 23 x 23 pictures on white: sun behind a cloud, sun, rain, snow, pointing hand. */
const std::vector<QPixmap> &Icon_List();

/** Picture index of the list with white made transparent; a null picture outside 0 to 4. */
QPixmap Transparent(int index);

} // namespace Weather_Pictures
