#pragma once

#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class QLabel;

// Small helpers for building windows from named controls.
namespace Controls {

/** Creates a control of type T on parent with its (Chinese, UTF-8) object name and geometry;
 *  arguments after the geometry go to T's constructor after the parent. An edit box takes text
 *  of any length (a line edit would cut what it is given at 32,767 characters). */
template <class T, class... Arguments>
T *Make(QWidget *parent, const char *utf8_name, int x, int y, int width, int height, Arguments &&...arguments)
{
    T *control = new T(parent, std::forward<Arguments>(arguments)...);
    control->setObjectName(QString::fromUtf8(utf8_name));
    control->setGeometry(x, y, width, height);
    if constexpr (std::is_base_of_v<QLineEdit, T>)
        control->setMaxLength(std::numeric_limits<int>::max());
    return control;
}

/** Make, then the control's caption set from caption (UTF-8). */
template <class T>
T *Make_Captioned(QWidget *parent, const char *utf8_name, int x, int y, int width, int height, const char *caption)
{
    T *control = Make<T>(parent, utf8_name, x, y, width, height);
    control->setText(QString::fromUtf8(caption));
    return control;
}

/** The caption or text of a label, button, edit box, combo box or window, as GBK. */
std::string Caption(const QWidget *control);
/** Sets it from GBK. */
void Set_Caption(QWidget *control, std::string_view gbk);

/** A status line: sets the label to " ::: " + text (GBK, shown as plain text) unless it already
 *  shows exactly that, so that repeated mouse moves do not repaint it. */
void Set_Status_Text(std::string_view text, QLabel *label);

/** Runs handler on every mouse move over control (with or without a button held). */
void On_Mouse_Move(QWidget *control, std::function<void()> handler);
/** On_Mouse_Move, and also when the pointer enters control (a control shown under a still
 *  pointer gets no move). */
void On_Hover(QWidget *control, std::function<void()> handler);

/** The timer ticks every ms milliseconds; 0 stops it. */
void Set_Timer(QTimer &timer, int ms);

} // namespace Controls
