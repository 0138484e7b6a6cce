#pragma once

#include <QPixmap>

// The launcher trees' own pictures.
namespace Launcher_Pictures {

/** A closed folder, 16x16: a quick-start category. */
QPixmap Folder();
/** A pointing hand, 16x16: a quick-start category while selected. */
QPixmap Pointing_Hand();
/** A drum kit, 32x32: the common-tools category. */
QPixmap Drum_Kit();

} // namespace Launcher_Pictures
