/*
 * Keeps a picture and draws it at the label's top-left corner before QLabel paints its own text
 * over it; setting a picture repaints at once.
 */
#include "app/Picture_Label.h"

#include <QPainter>

Picture_Label::Picture_Label(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void Picture_Label::Set_Background(const QPixmap &picture)
{
    m_background = picture;
    update();
}

void Picture_Label::paintEvent(QPaintEvent *event)
{
    if (!m_background.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background);
    }
    QLabel::paintEvent(event);
}
