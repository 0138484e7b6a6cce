/*
 * Draws a busy ring. A timer that runs only while the widget is shown advances m_frame through the
 * Dots positions every Frame_Ms milliseconds. Each paint draws the rounded body and the dots, the
 * one at m_frame opaque and the three behind it fading.
 */
#include "sysutils/Busy_Picture.h"

#include "platform/gui/Pictures.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int Dots = 12;
constexpr int Frame_Ms = 80;

} // namespace

Busy_Picture::Busy_Picture(QWidget *parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The frame wraps from 11 back to 0.
        m_frame = (m_frame + 1) % Dots;
        update();
    });
}

void Busy_Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Pictures::Body());
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 12, 12);
    const QPointF centre = QRectF(rect()).center();
    // The ring and dot sizes follow the smaller side, so the ring fits any shape.
    const double radius = std::min(width(), height()) * 0.3;
    const double dot = radius * 0.18;
    for (int i = 0; i < Dots; ++i) {
        const double angle = 2 * std::numbers::pi * i / Dots;
        // Example: with m_frame 2, dot 0 is 2 behind (alpha 0.4) and dot 3 is 11 behind (alpha
        // 0.15).
        const int behind = (m_frame - i + Dots) % Dots; // the lit dot, then a fading tail
        QColor colour = Pictures::Accent();
        // Dots 0 to 3 behind get alpha 1.0, 0.55, 0.4 and 0.25; every other dot gets 0.15.
        colour.setAlphaF(behind == 0 ? 1.0 : behind < 4 ? 0.7 - 0.15 * behind : 0.15);
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * radius, dot, dot);
    }
}

void Busy_Picture::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(Frame_Ms);
}

void Busy_Picture::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
