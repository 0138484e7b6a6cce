#include "platform/gui/Runtime_Window.h"

#include "platform/gui/Windows.h"

#include <QCloseEvent>
#include <QMouseEvent>

Runtime_Window::Runtime_Window(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{
}

Runtime_Window::~Runtime_Window() { Windows::Forget(this); }

void Runtime_Window::Destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    On_Window_Destroy();
    Windows::Forget(this);
    hide();
    Q_EMIT Window_Destroyed();
    deleteLater();
}

void Runtime_Window::Run_Created_Handler() { On_Window_Created(); }

void Runtime_Window::Set_Minimised(bool minimised)
{
    m_minimised = minimised;
    if (minimised) {
        setWindowState(windowState() | Qt::WindowMinimized);
        On_Window_Moved();
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (!isVisible())
            show();
        Raise_Owned_Windows();
    }
}

bool Runtime_Window::Is_Always_On_Top() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Runtime_Window::Set_Always_On_Top(bool on)
{
    if (Is_Always_On_Top() == on)
        return;
    bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (!shown)
        return;
    show(); // changing window flags hides a window
    Raise_Owned_Windows();
}

QWidget *Runtime_Window::Raise_Owned_Windows()
{
    QWidget *last = nullptr;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible()) {
            child->raise();
            last = child;
        }
    return last;
}

// Only requests that the window manager applies in the order they come: a minimise followed at
// once by a restore, or window flags changed (which unmaps and maps the window again), can reach
// it out of order and leave the window minimised or behind others.
void Runtime_Window::Bring_To_Front()
{
    m_minimised = false;
    if (windowState().testFlag(Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible())
        show();
    raise();
    // A window it owns stays in front, so it takes the focus: activating this window instead lets
    // the window manager raise it over the owned one after the raise below.
    QWidget *owned = Raise_Owned_Windows();
    (owned ? owned : this)->activateWindow();
}

void Runtime_Window::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Destroy();
}

void Runtime_Window::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    On_Window_Moved();
}

void Runtime_Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    On_Window_Resized();
}

void Runtime_Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_minimised = windowState().testFlag(Qt::WindowMinimized);
}

void Runtime_Window::mousePressEvent(QMouseEvent *event)
{
    if (m_drag_anywhere && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_drag_offset = event->globalPosition().toPoint() - pos();
    }
    QWidget::mousePressEvent(event);
}

void Runtime_Window::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_drag_offset);
    QWidget::mouseMoveEvent(event);
}

void Runtime_Window::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
