#pragma once

#include <QRect>
#include <QStyle>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The database browser's control kinds: buttons with a small picture, the header's gradient
// labels and the light panels that group controls.
namespace Browser_Controls {

QPushButton *Extended_Button(QWidget *parent, const char *name, const char *caption, QStyle::StandardPixmap icon,
                             QRect geometry);
QLabel *Header_Label(QWidget *parent, const char *name, const char *caption, QRect geometry, Qt::Alignment align);
/** Names, places and colours a panel frame. */
void Set_Up_Panel(QFrame *frame, const char *name, QRect geometry);

} // namespace Browser_Controls
