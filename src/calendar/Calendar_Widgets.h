#pragma once

#include "calendar/Calendar_Logic.h"

#include <string>
#include <string_view>

#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QListWidget;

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

/** A control of the calendar at place in its parent, with its (UTF-8) caption when it has one. */
template <class T>
T *Make(QWidget *parent, const char *name, QRect place, const char *caption = nullptr)
{
    T *control = new T(parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    if constexpr (requires(T * c) { c->setText(QString()); }) {
        if (caption)
            control->setText(QString::fromUtf8(caption));
    }
    return control;
}

/** The field's text as GBK. */
std::string Text_Of(const QLineEdit *field);
/** The text of the list's selected item; "" when none is selected. */
std::string Selected_Text(const QListWidget *list);
/** Writes the list's items to the reminder list file of kind at path. */
void Save_List_File(const QListWidget *list, int kind, std::string_view path);
/** Fills the list from the reminder list file at path. */
void Load_List_File(QListWidget *list, std::string_view path);
/** Checks an hour and a minute; a refusal is shown over parent and gives false. */
bool Check_Hour_Minute(const QLineEdit *hour, const QLineEdit *minute, bool memo_page, QWidget *parent);
/** Lets the user choose the music file of field; the field takes the chosen path. */
void Choose_Music(QLineEdit *field, QWidget *parent);
/** Plays the alarm music (kind 0) or the memo music (other kinds) once. */
void Play_Reminder_Music(int kind);

} // namespace Calendar_Controls

namespace Calendar_Pictures {

/** The alarm-clock picture of the reminder page. */
QPixmap Alarm_Clock(QSize size);

} // namespace Calendar_Pictures
