#pragma once

#include "calendar/Calendar_Logic.h"

#include <QPixmap>
#include <QPushButton>
#include <QWidget>

/** A day of the month grid: a push button with text colours per state and face colours. */
class Day_Button final : public QPushButton
{
    Q_OBJECT

public:
    explicit Day_Button(QWidget *parent = nullptr);

    void Set_Colours(const Calendar_Logic::Day_Colours &colours);
    const Calendar_Logic::Day_Colours &Colours() const { return m_colours; }

private:
    Calendar_Logic::Day_Colours m_colours;
};

/** The analog clock: a drawn dial as background, the three hands over it. */
class Clock_Board final : public QWidget
{
    Q_OBJECT

public:
    explicit Clock_Board(QWidget *parent = nullptr);

    /** Clears the board to its dial and draws the hands. */
    void Draw_Hands(const Calendar_Logic::Clock_Hands &hands);
    const Calendar_Logic::Clock_Hands &Hands() const { return m_hands; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_dial;
    Calendar_Logic::Clock_Hands m_hands;
};

namespace Calendar_Controls {

/** Fills the control's background with colour. */
void Fill(QWidget *control, const QColor &colour);
/** The bold "Arial Black" of the day buttons and the time, pixels high. */
QFont Arial_Black(int pixels);

} // namespace Calendar_Controls

namespace Calendar_Pictures {

/** The alarm-clock picture of the reminder page. */
QPixmap Alarm_Clock(QSize size);

} // namespace Calendar_Pictures
