/*
 * Gives a pop-up frame its object name, place and boxed border, and hides it until it is shown.
 */
#include "diary/Pop_Up_Panel.h"

#include <QFrame>

namespace Pop_Up_Panel {

void Set_Up(QFrame *panel, const char *name, QRect place)
{
    panel->setObjectName(QString::fromUtf8(name));
    panel->setGeometry(place);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->hide();
}

} // namespace Pop_Up_Panel
