#pragma once

#include <QColor>
#include <QPointF>
#include <QTimer>
#include <QWidget>

// A picture that turns while it is shown: a ring of dots, the lit one moving on with every
// frame and the ones behind it fading. The timer runs only while the spinner is shown.
class Busy_Spinner final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Busy_Spinner)

public:
    /** How a spinner looks; the presets below are the program's four. */
    struct Style
    {
        int dots;
        int frame_ms;
        QColor background;    // invalid: the palette's window colour; transparent: none
        double corner_radius; // 0: the background fills the rectangle
        QColor dot;
        double ring_fraction;       // the ring's radius: this share of the shorter side ...
        double ring_pixels;         // ... plus this many pixels
        double dot_fraction;        // a dot's radius: this share of the ring's radius ...
        double dot_radius;          // ... plus this many pixels
        double first_angle;         // where dot 0 stands, in radians from three o'clock
        double (*opacity)(int age); // of the dot lit age frames ago
        QPointF centre_offset {};   // the ring's centre from the widget's centre
    };

    /** White dots on the accent colour, each older dot a step fainter (the mini window's). */
    static Style Small();
    /** Accent dots on a rounded panel of the body colour, a short fading tail (windows at work). */
    static Style Panel();
    /** Accent dots on the window's colour above the panel's middle, fading the whole way round
     *  behind the lit one (the weather window's waiting panel). */
    static Style Waiting_Panel();
    /** A large ring of accent dots on whatever lies behind, starting at twelve o'clock (the
     *  network disk's transfer panel). */
    static Style Transfer();

    explicit Busy_Spinner(QWidget *parent = nullptr, const Style &style = Panel());

    /** The frame shown, 0 .. dots - 1: the number of the lit dot. */
    int Frame() const { return m_frame; }
    bool Turning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Next_Frame();

    Style m_style;
    QTimer m_timer;
    int m_frame = 0;
};
