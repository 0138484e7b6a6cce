#pragma once

#include <QLabel>
#include <QPixmap>

// A label that draws a background picture under its caption.
class Picture_Label final : public QLabel
{
    Q_OBJECT

public:
    explicit Picture_Label(QWidget *parent = nullptr);

    void Set_Background(const QPixmap &picture);
    const QPixmap &Background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};
