#pragma once

#include <QRect>

class QFrame;

namespace Pop_Up_Panel {

/** Names, places and frames a panel that pops up over the window; it starts hidden. */
void Set_Up(QFrame *panel, const char *name, QRect place);

} // namespace Pop_Up_Panel
