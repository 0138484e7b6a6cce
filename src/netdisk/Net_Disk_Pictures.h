#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The network disk's pictures, drawn by the program in its one style.
namespace Net_Disk_Pictures {

/** The window: a framed light panel, a title banner, a disk emblem and the four button words. */
QImage Background();
/** The shared window shape (690 x 446), white outside. */
QImage Shape();

/** The picture of a word button drawn into the background: 0 normal, 1 under the mouse, 2 pressed. */
QPixmap Word_Button(QSize size, int state);

/** Tree pictures 0..7 (16 x 16): closed folder, open folder, framed picture, lightning, person,
 *  folder with a window, text page, pointing hand; each shows the open folder when selected. */
QIcon Tree_Icon(int picture);
/** List pictures 0..5 (32 x 32): musical note, page with pen, picture, plain box, strapped books,
 *  blank pages. */
QIcon List_Icon(int picture);

} // namespace Net_Disk_Pictures
