#pragma once

#include "calendar/Calendar_Logic.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace Reminder_Files {
class List_Edit;
}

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
/** A page's list box and the records (each with its kind marker) its rows show, in file order. */
struct Shown_List
{
    QListWidget *list = nullptr;
    std::vector<std::string> records;
};
/** Fills the list from the reminder list file at path. */
void Load_List_File(Shown_List &shown, std::string_view path);

/** The record the selected row shows, and how many rows before it show the same record. */
struct Row_Record
{
    std::string record;
    int occurrence = 0;
};
std::optional<Row_Record> Selected_Record(const Shown_List &shown);

/**
 * Makes one change to a reminder list as its file holds it now, under the file's lock; change
 * gives "" to save, or why the file is left as it is. A refusal, a failed save and a damaged
 * list kept aside are told over parent; the list then shows what the file holds. True when
 * saved. what names the list's entries in messages ("闹铃", "备忘录").
 */
bool Change_List(std::string_view path, const std::string &what, Shown_List &shown,
                 const std::function<std::string(Reminder_Files::List_Edit &)> &change, QWidget *parent);
/** Why an edit changed nothing: the entry it was meant for is no longer in the file. */
std::string Entry_Gone(const std::string &what);
/** Checks an hour and a minute; a refusal is shown over parent and gives false. */
bool Check_Hour_Minute(const QLineEdit *hour, const QLineEdit *minute, bool memo_page, QWidget *parent);
/** Writes every change of a music path field's text as the music of kind; a failed write is told once. */
void Store_Music_Path_Changes(QLineEdit *field, int kind, QWidget *page);
/**
 * Shows the stored music path of kind, which the field's change handler stores again (the first
 * creation thus stores the default one). A path longer than the field holds is shown cut and
 * never stored so.
 */
void Show_Music_Path(QLineEdit *field, int kind);
/** Says that the reminder settings could not be written. */
void Tell_Setting_Not_Saved(QWidget *parent);
/** Lets the user choose the music file of field; the field takes the chosen path. */
void Choose_Music(QLineEdit *field, QWidget *parent);
/** Plays the alarm music (kind 0) or the memo music (other kinds) once. */
void Play_Reminder_Music(int kind);

} // namespace Calendar_Controls

namespace Calendar_Pictures {

/** The alarm-clock picture of the reminder page. */
QPixmap Alarm_Clock(QSize size);

} // namespace Calendar_Pictures
