#pragma once

#include <QLabel>

// A label whose text is always whole: a text too long for one line is broken at the blanks
// nearest its middle and drawn in the largest font size (up to the label's own) that fits.
class Fitted_Label final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Fitted_Label)

public:
    explicit Fitted_Label(QWidget *parent = nullptr);

    /** The text as drawn now (with its line break) and the font it is drawn in. */
    QString Shown_Text() const;
    QFont Text_Font() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
