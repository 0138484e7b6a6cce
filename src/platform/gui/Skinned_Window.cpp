/*
 * Shapes a frameless window from its skin picture. Outside_Of_Outline flood-fills from the
 * picture's border across pure white, then turns any other pure white into 255,255,254, so only
 * the white connected to the border still matches the mask colour. Shape_From_Picture scales the
 * picture to the widget and sets a mask built from that colour. Skinned_Window keeps the skin,
 * takes its size, paints it and reshapes itself on every resize; its two title buttons call
 * Destroy and Set_Minimised.
 */
#include "platform/gui/Skinned_Window.h"

#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"

#include <QBitmap>
#include <QPainter>

#include <vector>

namespace {

/** The white that reaches the picture's border: what lies around the drawn outline. */
QImage Outside_Of_Outline(const QImage &picture)
{
    // In RGB32 every pixel's alpha is 0xFF, so the exact comparison with qRgb white below holds
    // for pure white only.
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    const QRgb white = qRgb(255, 255, 255), inner_white = qRgb(255, 255, 254);
    // One flag per pixel; the size_t product keeps large pictures from overflowing int.
    std::vector<bool> outside(size_t(width) * size_t(height), false);
    // An explicit stack instead of recursion, so a large white area cannot exhaust the call stack.
    std::vector<QPoint> pending;
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        size_t at = size_t(y) * size_t(width) + size_t(x);
        // A pixel is queued at most once, and only when its colour is pure white.
        if (outside[at] || (image.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF))
            return;
        outside[at] = true;
        pending.emplace_back(x, y);
    };
    // Seeds the fill from every border pixel.
    for (int x = 0; x < width; ++x) {
        reach(x, 0);
        reach(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        reach(0, y);
        reach(width - 1, y);
    }
    // The fill spreads to four neighbours only, so white that touches outside white only at a
    // corner stays inside.
    while (!pending.empty()) {
        QPoint p = pending.back();
        pending.pop_back();
        reach(p.x() + 1, p.y());
        reach(p.x() - 1, p.y());
        reach(p.x(), p.y() + 1);
        reach(p.x(), p.y() - 1);
    }
    // White inside the outline (a caption, a white line) is part of the window, not a hole.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!outside[size_t(y) * size_t(width) + size_t(x)] && image.pixel(x, y) == white)
                image.setPixel(x, y, inner_white);
    return image;
}

} // namespace

void Shape_From_Picture(QWidget *widget, const QImage &picture)
{
    if (picture.isNull())
        return;
    // Nearest-neighbour scaling adds no blended colours, so pure white stays pure and off-white
    // stays off.
    QImage scaled = picture.size() == widget->size()
                        ? picture
                        : picture.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage outline = Outside_Of_Outline(scaled);
    // Only the pixels still equal to 0xFFFFFF, which is the outside white, go into the mask.
    widget->setMask(QBitmap::fromImage(outline.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
}

// Frameless because the skin draws its own title band.
Skinned_Window::Skinned_Window(QWidget *parent)
    : Runtime_Window(parent, Qt::FramelessWindowHint)
    , 图形按钮_关闭窗口(new Picture_Button(this))
    , 图形按钮_最小化(new Picture_Button(this))
{
    图形按钮_关闭窗口->setObjectName(QStringLiteral("图形按钮_关闭窗口"));
    图形按钮_最小化->setObjectName(QStringLiteral("图形按钮_最小化"));
    图形按钮_关闭窗口->Set_Pictures(Pictures::Title_Button(Pictures::Title_Close, false),
                                    Pictures::Title_Button(Pictures::Title_Close, true));
    图形按钮_最小化->Set_Pictures(Pictures::Title_Button(Pictures::Title_Minimise, false),
                                  Pictures::Title_Button(Pictures::Title_Minimise, true));
    connect(图形按钮_关闭窗口, &QAbstractButton::clicked, this, &Skinned_Window::On_Close_Button_Click);
    connect(图形按钮_最小化, &QAbstractButton::clicked, this, &Skinned_Window::On_Minimise_Button_Click);
    // With no system frame, the window is moved by dragging any part of it.
    Set_Drag_Anywhere(true);
}

void Skinned_Window::Set_Skin(const QImage &picture)
{
    m_skin = picture;
    // A null picture keeps the current size, and Shape_From_Picture then leaves the current mask
    // in place.
    if (!picture.isNull())
        resize(picture.size());
    // Needed when the size did not change, because resize then raises no resizeEvent.
    Shape_From_Picture(this, m_skin);
    update();
}

void Skinned_Window::Place_Title_Buttons(const QRect &minimise, const QRect &close)
{
    图形按钮_最小化->setGeometry(minimise);
    图形按钮_关闭窗口->setGeometry(close);
    // Raised so that the skin's other child widgets never cover the buttons.
    图形按钮_最小化->raise();
    图形按钮_关闭窗口->raise();
}

void Skinned_Window::paintEvent(QPaintEvent *)
{
    if (m_skin.isNull())
        return;
    QPainter painter(this);
    // Stretches the skin over the whole window when the sizes differ.
    painter.drawImage(rect(), m_skin);
}

void Skinned_Window::resizeEvent(QResizeEvent *event)
{
    Runtime_Window::resizeEvent(event);
    Shape_From_Picture(this, m_skin);
}

void Skinned_Window::On_Close_Button_Click() { Destroy(); }

void Skinned_Window::On_Minimise_Button_Click() { Set_Minimised(true); }
