#pragma once

#include <QWidget>

#include <array>

class Day_Button;
class QDate;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The calendar's month view: the year, month and day fields with their step buttons, the grid
// of day buttons under the weekday header, and the description line of the selected date.
class Calendar_Month_View final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar_Month_View)

public:
    explicit Calendar_Month_View(QWidget *window);

    /** Makes the 30 copies of the template day button and goes to today. */
    void Build_Day_Buttons();
    /** The day button whose tag is day (1..31). */
    Day_Button *Day_Button_Of(int day) const;
    /** The date of the year, month and day fields; invalid when they name no date. */
    QDate Selected_Date() const;
    /** Steps a numeric field with wrap-around (max 0: no bounds) and describes the selected date. */
    void Step_Date_Field(QLineEdit *field, int step, int max, int min);

private:
    void Build_Date_Row();
    void Build_Grid();
    void Connect_Handlers();
    void Layout_Month_Grid(const QDate &date);
    int Days_In_Field_Month() const;
    void Describe_Selected_Date();

    void On_Year_Edit_Change();
    void On_Month_Edit_Change();
    void On_Day_Edit_Change();
    void On_Today_Click();
    void On_Day_Button_Click();
    void On_Day_Button_Mouse_Move(Day_Button *button);
    void Watch_Day_Button(Day_Button *button);

    QLineEdit *编辑框1, *编辑框2, *编辑框3;
    QToolButton *按钮_前一年, *按钮_后一年, *按钮_前一月, *后一月, *按钮_前一日, *按钮_后一日;
    QPushButton *按钮_回到今天;
    QWidget *画板_日历;
    QLabel *标签_日期底;
    QLabel *标签_日期说明;
    std::array<Day_Button *, 31> m_day_buttons {}; // [0] is the template 按钮_日, the rest its copies
};
