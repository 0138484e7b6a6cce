#pragma once

#include <QDate>
#include <QFrame>

#include <functional>

class Backup_Panel;
class QPushButton;

// The backup bar under the date tree (外形框_背景2): 备份日记 pops up the backup panel
// 菜单_日记备份 over the window, 还原日记 restores the diary from a backup file.
class Backup_Bar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Backup_Bar)

public:
    /**
     * Builds the bar and its panel on window; shown_day is the day a day, month or year backup
     * takes; leave_page runs once a restore is decided, before it changes the diary, and stops
     * it by giving false.
     */
    Backup_Bar(QWidget *window, std::function<QDate()> shown_day, std::function<bool()> leave_page);

    Backup_Panel *Panel() const { return 菜单_日记备份; }
    void Hide_Backup_Panel();

Q_SIGNALS:
    /** A restore ran (whole or not): the diary folder may have changed. */
    void Restored();

private:
    void On_Backup_Menu_Click();
    void On_Backup_Click(int mode);
    void On_Restore_Click();

    std::function<QDate()> m_shown_day;
    std::function<bool()> m_leave_page;
    QPushButton *按钮_备份菜单;
    QPushButton *按钮_还原;
    Backup_Panel *菜单_日记备份;
};
