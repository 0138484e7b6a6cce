/*
 * Declares a button class holding its three pictures and the hover flag that painting reads.
 * sizeHint reports the normal picture's size, or 16 by 16 when there is none.
 */
#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn from pictures: normal, under the mouse, pressed.
class Picture_Button : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Picture_Button(QWidget *parent = nullptr);

    void Set_Pictures(const QPixmap &normal, const QPixmap &hover = {}, const QPixmap &pressed = {});
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal, m_hover, m_pressed;
    bool m_under_mouse = false;
};
