#include "platform/gui/Skinned_Window.h"

#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"

#include <QBitmap>
#include <QPainter>

void Shape_From_Picture(QWidget *widget, const QImage &picture)
{
    if (picture.isNull())
        return;
    QImage scaled = picture.size() == widget->size()
                        ? picture
                        : picture.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    widget->setMask(QBitmap::fromImage(scaled.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
}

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
    Set_Drag_Anywhere(true);
}

void Skinned_Window::Set_Skin(const QImage &picture)
{
    m_skin = picture;
    if (!picture.isNull())
        resize(picture.size());
    Shape_From_Picture(this, m_skin);
    update();
}

void Skinned_Window::Place_Title_Buttons(const QRect &minimise, const QRect &close)
{
    图形按钮_最小化->setGeometry(minimise);
    图形按钮_关闭窗口->setGeometry(close);
    图形按钮_最小化->raise();
    图形按钮_关闭窗口->raise();
}

void Skinned_Window::paintEvent(QPaintEvent *)
{
    if (m_skin.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_skin);
}

void Skinned_Window::resizeEvent(QResizeEvent *event)
{
    Runtime_Window::resizeEvent(event);
    Shape_From_Picture(this, m_skin);
}

void Skinned_Window::On_Close_Button_Click()
{
    Destroy();
}

void Skinned_Window::On_Minimise_Button_Click()
{
    Set_Minimised(true);
}
