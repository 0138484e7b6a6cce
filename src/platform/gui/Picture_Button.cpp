/*
 * Paints a button from up to three pixmaps chosen by its state. Enter and leave events keep the
 * hover flag current and ask for a repaint.
 */
#include "platform/gui/Picture_Button.h"

#include <QPainter>

Picture_Button::Picture_Button(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Without focus, a click does not take keyboard focus from another control.
    setFocusPolicy(Qt::NoFocus);
}

void Picture_Button::Set_Pictures(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_normal = normal;
    m_hover = hover.isNull() ? normal : hover;
    // Missing pictures fall back in a chain: hover falls back to normal, and pressed falls back to
    // hover after hover's own fallback.
    m_pressed = pressed.isNull() ? m_hover : pressed;
    update();
}

QSize Picture_Button::sizeHint() const { return m_normal.isNull() ? QSize(16, 16) : m_normal.size(); }

void Picture_Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Pressed takes precedence over hover, and the picture is stretched to fill the whole button.
    const QPixmap &picture = isDown() ? m_pressed : (m_under_mouse ? m_hover : m_normal);
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
}

void Picture_Button::enterEvent(QEnterEvent *event)
{
    m_under_mouse = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Picture_Button::leaveEvent(QEvent *event)
{
    m_under_mouse = false;
    update();
    QAbstractButton::leaveEvent(event);
}
