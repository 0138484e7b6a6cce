#pragma once

#include <QLabel>

// A strip of the main window (the grip and the bottom edge) from which the window's height is
// dragged: a press hands the resize from the bottom edge to the window system.
class Resize_Grip final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Resize_Grip)

public:
    explicit Resize_Grip(QWidget *parent = nullptr);

Q_SIGNALS:
    void Hovered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void On_Grip_Mouse_Down();

    bool m_resizing_by_hand = false; // the window system cannot resize: follow the pointer here
};
