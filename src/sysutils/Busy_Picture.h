#pragma once

#include <QTimer>
#include <QWidget>

// A picture that turns while it is shown: a ring of dots, one of them lit in turn.
class Busy_Picture final : public QWidget
{
    Q_OBJECT

public:
    explicit Busy_Picture(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
