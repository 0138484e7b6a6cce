#pragma once

#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <vector>

// The weather window's pictures, drawn by the program.
namespace Weather_Pictures {

/** The five 23 x 23 pictures on white: sun behind a cloud, sun, rain, snow, pointing hand. */
const std::vector<QPixmap> &Icon_List();

/** Picture index of the list with white made transparent; a null picture outside 0 to 4. */
QPixmap Transparent(int index);

} // namespace Weather_Pictures

/** The waiting panel's animation: dots turning while the panel is shown. */
class Waiting_Picture final : public QLabel
{
    Q_OBJECT

public:
    explicit Waiting_Picture(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
