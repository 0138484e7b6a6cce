#pragma once

#include <QFrame>

#include <array>

class QPushButton;

// The backup panel 菜单_日记备份: back up the day, the month, the year or all, and 取消.
class Backup_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Backup_Panel)

public:
    explicit Backup_Panel(QWidget *parent);

    /** The button of extent 1 (day) .. 4 (all). */
    QPushButton *Button(int mode) const { return m_buttons[std::size_t(mode - 1)]; }
    QPushButton *Cancel_Button() const { return 按钮_备份_取消; }

private:
    std::array<QPushButton *, 4> m_buttons {};
    QPushButton *按钮_备份_取消;
};
