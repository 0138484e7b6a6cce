#pragma once

#include <QIcon>
#include <QPixmap>

// The launcher trees' own pictures.
namespace Launcher_Pictures {

/** A closed folder, 16x16: a quick-start category. */
QPixmap Folder();
/** A pointing hand, 16x16: a quick-start category while selected. */
QPixmap Pointing_Hand();
/** A drum kit, 32x32: the common-tools category. */
QPixmap Drum_Kit();

enum Command_Icon { Run_Icon, Expand_Icon, Collapse_Icon, Settings_Icon };
/** The 16x16 icon of a launcher page's command button. */
QIcon Command(Command_Icon icon);

} // namespace Launcher_Pictures
