#pragma once

#include <QTimer>
#include <QWidget>

class Clock_Board;
class QLabel;

// The calendar's clock: the analog board 画板_时钟 over the digital time 标签_时间显示, both set
// from the platform clock by the one-second timer 时钟 while the clock runs.
class Calendar_Clock final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Clock)

public:
    explicit Calendar_Clock(QWidget *window);

    /** Shows the time now and every second after. */
    void Start();
    void Stop();

private:
    void On_Clock_Timer();

    Clock_Board *画板_时钟;
    QLabel *标签_时间显示;
    QTimer 时钟;
};
