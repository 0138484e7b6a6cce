/*
 * Lets the user drag the window's height: a left press asks the window system to resize from the
 * bottom edge. When it cannot, each move sets height to the pointer's global y minus the window's
 * top until release.
 */
#include "app/Resize_Grip.h"

#include <QMouseEvent>
#include <QWindow>

Resize_Grip::Resize_Grip(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::SizeVerCursor);
    setMouseTracking(true);
}

void Resize_Grip::On_Grip_Mouse_Down()
{
    QWindow *handle = window()->windowHandle();
    m_resizing_by_hand = !(handle && handle->startSystemResize(Qt::BottomEdge));
}

void Resize_Grip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        On_Grip_Mouse_Down();
}

void Resize_Grip::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT Hovered();
    if (m_resizing_by_hand)
        window()->resize(window()->width(), int(event->globalPosition().y()) - window()->y());
}

void Resize_Grip::mouseReleaseEvent(QMouseEvent *) { m_resizing_by_hand = false; }
