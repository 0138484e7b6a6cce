#pragma once

#include "calendar/Calendar_Widgets.h"

#include <QWidget>

class Calendar_Month_View;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The calendar's alarm page: the daily alarm list with its hour and minute fields, the
// ring-once setting and the alarm music. Every change is written to the reminder files at once.
class Calendar_Alarm_Page final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Alarm_Page)

public:
    /** The hour and minute fields step with the up and down keys as the month view's fields do. */
    explicit Calendar_Alarm_Page(Calendar_Month_View *month_view);

    /** Reads the alarm list, the music path (storing the default one) and the ring-once setting. */
    void Load();

Q_SIGNALS:
    void Back_Clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void On_Add_Alarm_Click();
    void On_Modify_Alarm_Click();
    void On_Delete_Alarm_Click();
    void On_Alarm_List_Select();
    bool On_Time_Key_Down(QLineEdit *field, int key, int max);
    void On_Ring_Once_Click();
    /** Changes the alarm list as the file holds it now; true when saved. */
    bool Change_Alarms(const std::function<std::string(Reminder_Files::List_Edit &)> &change);
    std::string New_Alarm_Record() const;

    Calendar_Month_View *m_month_view;
    QCheckBox *选择框_是否闹铃提示一次;
    QLineEdit *编辑框_提示音乐2;
    QPushButton *按钮_播放提示音乐, *按钮_停止播放, *按钮_提示音乐选择;
    QListWidget *列表框_闹铃时间;
    Calendar_Controls::Shown_List m_alarms;
    QLineEdit *编辑框_闹铃小时, *编辑框_闹铃分钟;
    QPushButton *按钮_修改, *按钮_添加, *按钮_删除, *按钮_返回日历;
};
