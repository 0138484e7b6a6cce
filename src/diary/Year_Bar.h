#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;

// The diary's year row over the date box: a year typed or picked in the box moves the date box
// to that year's first day; 所有年份 lists the sixty years before and after the year the window
// opened in, 写过日记的年份 the years the diary holds.
class Year_Bar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Year_Bar)

public:
    explicit Year_Bar(QWidget *window);

    /** The year the span of 所有年份 is centred on. */
    void Set_Open_Year(int year) { m_open_year = year; }
    /** The year shown in the box, the list unchanged. */
    void Show_Year(int year);
    /** 所有年份: the span around the open year, the list pointing at that year. */
    void Fill_Year_Combo();

    QComboBox *Year_Combo() const { return 组合框_最近年份显示; }
    QPushButton *All_Years_Button() const { return 按钮_所有年份; }
    QPushButton *Diary_Years_Button() const { return 按钮_写过日记年份; }

Q_SIGNALS:
    /** The box shows this year (typed, or picked with chosen true). */
    void Year_Entered(int year, bool chosen);

private:
    void On_Diary_Years_Click();
    void Fill(const std::vector<std::string> &years, int pointed);
    void On_Year_Combo_Selected(int index);
    void On_Year_Combo_Text_Changed();

    QComboBox *组合框_最近年份显示;
    QPushButton *按钮_所有年份;
    QPushButton *按钮_写过日记年份;
    int m_open_year = 0;
};
