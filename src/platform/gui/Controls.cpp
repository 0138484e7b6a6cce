/*
 * Helpers that read and set the text of several Qt control kinds, show a status line, run
 * callbacks on mouse movement and start or stop a timer. Text passes through Codec::From_Unicode
 * and Codec::To_Unicode, so callers work in byte strings. Mouse callbacks are carried by a watcher
 * object parented to the control, so the watcher lives and dies with that control.
 */
#include "platform/gui/Controls.h"

#include "platform/core/Codec.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Event filter that calls a handler on mouse moves over one control, and also on pointer entry
// when m_on_enter is set.
class Mouse_Move_Watch final : public QObject
{
public:
    // Parenting the watcher to control means the control deletes it, so callers may drop the
    // pointer that new returns.
    Mouse_Move_Watch(QWidget *control, std::function<void()> handler, bool on_enter)
        : QObject(control)
        , m_handler(std::move(handler))
        , m_on_enter(on_enter)
    {
        // Mouse tracking makes the control get MouseMove without a held button; without it the
        // handler would run only while dragging.
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove || (m_on_enter && event->type() == QEvent::Enter))
            m_handler();
        // Passing the event on to the base filter, which does not stop it, lets the control still
        // handle the move or entry itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
    bool m_on_enter;
};

} // namespace

namespace Controls {

std::string Caption(const QWidget *control)
{
    QString text;
    // Each kind is checked in turn. A widget of none of these kinds falls back to its window
    // title, and a null control yields an empty string.
    if (auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(control))
        text = button->text();
    else if (auto *edit = qobject_cast<const QLineEdit *>(control))
        text = edit->text();
    else if (auto *combo = qobject_cast<const QComboBox *>(control))
        text = combo->currentText();
    else if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        text = plain->toPlainText();
    else if (auto *rich = qobject_cast<const QTextEdit *>(control))
        text = rich->toPlainText();
    else if (control)
        text = control->windowTitle();
    return Codec::From_Unicode(text);
}

void Set_Status_Text(std::string_view text, QLabel *label)
{
    if (!label)
        return;
    // For text "saved" the label shows " ::: saved".
    QString caption = Codec::To_Unicode(" ::: " + std::string(text));
    // Comparing with the converted caption skips setText when nothing changed, so a stream of
    // mouse moves does not repaint the label.
    if (label->text() == caption)
        return;
    label->setTextFormat(Qt::PlainText); // status texts carry file names and subjects, never markup
    label->setText(caption);
}

void On_Mouse_Move(QWidget *control, std::function<void()> handler)
{
    // Each call adds another watcher, so registering twice on one control runs both handlers on
    // every move.
    new Mouse_Move_Watch(control, std::move(handler), false);
}

void On_Hover(QWidget *control, std::function<void()> handler)
{
    new Mouse_Move_Watch(control, std::move(handler), true);
}

void Set_Caption(QWidget *control, std::string_view gbk)
{
    QString text = Codec::To_Unicode(gbk);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setTextFormat(Qt::PlainText); // captions carry typed and stored texts, never markup
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setPlainText(text);
    else if (control)
        control->setWindowTitle(text);
}

void Set_Timer(QTimer &timer, int ms)
{
    // Zero or a negative interval stops the timer. A positive one starts it, and restarts the
    // countdown if it was already running.
    if (ms <= 0)
        timer.stop();
    else
        timer.start(ms);
}

} // namespace Controls
