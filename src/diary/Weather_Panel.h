#pragma once

#include <QFrame>

#include <array>

class QPushButton;
class QToolButton;

// The weather panel 菜单_天气选择: one picture button per mark (晴 阴 雨 雪 风) and 取消.
class Weather_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Weather_Panel)

public:
    explicit Weather_Panel(QWidget *parent);

    /** The button of mark "1" .. "5". */
    QToolButton *Button(char code) const { return m_buttons[std::size_t(code - '1')]; }
    QPushButton *Cancel_Button() const { return 按钮_天气_取消天气设置; }

private:
    std::array<QToolButton *, 5> m_buttons {};
    QPushButton *按钮_天气_取消天气设置;
};
