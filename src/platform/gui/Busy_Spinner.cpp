/*
 * Draws a ring of dots whose opacity depends on each dot's age, the number of frames since it was
 * lit. A timer started on show and stopped on hide moves the frame on every frame_ms and asks for
 * a repaint. The presets fill Style in field order, and each opacity function maps ages 0 .. dots
 * - 1 to a value from 0 to 1.
 */
#include "platform/gui/Busy_Spinner.h"

#include "platform/gui/Pictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// For Small's 11 dots: age 0 gives 1.0 and age 10 gives 45/255, about 0.18.
double Even_Steps(int age) { return (255 - age * 21) / 255.0; }

// Age 0 is full; ages 1-3 give 0.55, 0.4 and 0.25; every older dot gives 0.15.
double Short_Tail(int age) { return age == 0 ? 1.0 : age < 4 ? 0.7 - 0.15 * age : 0.15; }

// Of twelve: the lit dot is the faintest, the one lit a frame before it the brightest.
double Whole_Turn(int age) { return (40 + 215 * ((12 - age) % 12) / 11) / 255.0; }

double Fine_Steps(int age) { return (255 - age * 18) / 255.0; }

} // namespace

Busy_Spinner::Style Busy_Spinner::Small()
{
    // Eleven dots every 100 ms, the ring half the shorter side less 2.5 pixels, dots of 1.4
    // pixels, dot 0 at twelve o'clock since y grows downward.
    return {11, 100, Pictures::Accent(), 0, Qt::white, 0.5, -2.5, 0, 1.4, -std::numbers::pi / 2, Even_Steps};
}

Busy_Spinner::Style Busy_Spinner::Panel()
{
    return {12, 80, Pictures::Body(), 12, Pictures::Accent(), 0.3, 0, 0.18, 0, 0, Short_Tail};
}

Busy_Spinner::Style Busy_Spinner::Waiting_Panel()
{
    // The invalid colour makes the background the palette's window colour; the ring is a fixed 18
    // pixels, centred 30 pixels above the middle.
    return {12, 100, QColor(), 0, Pictures::Accent(), 0, 18, 0, 3, 0, Whole_Turn, QPointF(0, -30)};
}

Busy_Spinner::Style Busy_Spinner::Transfer()
{
    return {12, 80, Qt::transparent, 0, Pictures::Accent(), 0, 22, 0, 4.5, -std::numbers::pi / 2, Fine_Steps};
}

Busy_Spinner::Busy_Spinner(QWidget *parent, const Style &style)
    : QWidget(parent)
    , m_style(style)
{
    connect(&m_timer, &QTimer::timeout, this, &Busy_Spinner::Next_Frame);
}

void Busy_Spinner::Next_Frame()
{
    m_frame = (m_frame + 1) % m_style.dots;
    update();
}

void Busy_Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QBrush background = m_style.background.isValid() ? QBrush(m_style.background) : palette().window();
    if (m_style.corner_radius > 0) {
        painter.setBrush(background);
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), m_style.corner_radius, m_style.corner_radius);
    } else {
        painter.fillRect(rect(), background);
    }
    const QPointF centre = QRectF(rect()).center() + m_style.centre_offset;
    // Example: Panel in a 100 by 80 widget gives a ring of 80 * 0.3 = 24 and dots of 24 * 0.18 =
    // 4.32 pixels.
    const double ring = std::min(width(), height()) * m_style.ring_fraction + m_style.ring_pixels;
    const double dot = ring * m_style.dot_fraction + m_style.dot_radius;
    for (int i = 0; i < m_style.dots; ++i) {
        const double angle = m_style.first_angle + 2 * std::numbers::pi * i / m_style.dots;
        // Adding dots keeps the left operand of % non-negative: 12 dots, frame 2, dot 5 gives age
        // 9.
        const int age = (m_frame - i + m_style.dots) % m_style.dots; // the lit dot is age 0
        QColor colour = m_style.dot;
        colour.setAlphaF(float(m_style.opacity(age)));
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * ring, dot, dot);
    }
}

void Busy_Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is not reset, so a spinner shown again goes on from where it stopped.
    m_timer.start(m_style.frame_ms);
}

void Busy_Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
