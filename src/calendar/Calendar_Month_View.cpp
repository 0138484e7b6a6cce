// The calendar window's month view: date fields, step buttons, day grid and description line.
#include "calendar/Calendar_Window.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <QLabel>
#include <QLineEdit>

namespace {

std::string Field_Text(const QLineEdit *field)
{
    return Codec::From_Unicode(field->text());
}

void Set_Field(QLineEdit *field, int value)
{
    field->setText(QString::number(value));
}

} // namespace

Day_Button *Calendar_Window::Day_Button_Of(int day) const
{
    return day >= 1 && day <= 31 ? m_day_buttons[size_t(day - 1)] : nullptr;
}

QDate Calendar_Window::Selected_Date() const
{
    return Calendar_Logic::Date_Of_Fields(Field_Text(编辑框1), Field_Text(编辑框2), Field_Text(编辑框3));
}

int Calendar_Window::Days_In_Field_Month() const
{
    return Clock::Days_In_Month(Text::To_Int(Field_Text(编辑框1)), Text::To_Int(Field_Text(编辑框2)));
}

void Calendar_Window::Build_Day_Buttons()
{
    Day_Button *model = m_day_buttons[0];
    model->installEventFilter(this);
    connect(model, &QPushButton::clicked, this, &Calendar_Window::On_Day_Button_Click);
    for (int i = 1; i <= 30; ++i) {
        auto *copy = new Day_Button(画板_日历);
        copy->setObjectName(model->objectName());
        copy->setGeometry(model->geometry());
        copy->setFont(model->font());
        copy->setProperty("tag", QString::number(i + 1));
        copy->setText(QString::number(i + 1));
        copy->installEventFilter(this);
        connect(copy, &QPushButton::clicked, this, &Calendar_Window::On_Day_Button_Click);
        copy->show();
        m_day_buttons[size_t(i)] = copy;
    }
    On_Today_Click();
}

void Calendar_Window::Layout_Month_Grid(const QDate &date)
{
    if (!date.isValid())
        return; // fields that name no date leave the grid as it was
    auto places = Calendar_Logic::Month_Grid(date.year(), date.month());
    for (int d = 1; d <= 31; ++d) {
        Day_Button *button = Day_Button_Of(d);
        const auto &place = places[size_t(d - 1)];
        button->setVisible(place.shown);
        if (!place.shown)
            continue;
        bool selected = d == date.day();
        button->Set_Colours(Calendar_Logic::Colours_Of_Day(place.weekday, selected));
        button->move(place.left, place.top);
        if (selected)
            标签_日期底->move(place.left - 1, place.top - 1);
    }
}

void Calendar_Window::Step_Date_Field(QLineEdit *field, int step, int max, int min)
{
    Set_Field(field, Calendar_Logic::Step_Value(Text::To_Number(Field_Text(field)), step, max, min));
    标签_日期说明->setText(Codec::To_Unicode(Calendar_Logic::Describe_Date(Selected_Date())));
}

void Calendar_Window::On_Year_Edit_Change()
{
    // A leap day stepped into a common year moves to the 28th rather than naming no date.
    On_Month_Edit_Change();
}

void Calendar_Window::On_Month_Edit_Change()
{
    int days = Days_In_Field_Month();
    if (days > 0 && Text::To_Number(Field_Text(编辑框3)) > days)
        Set_Field(编辑框3, days);
    Layout_Month_Grid(Selected_Date());
}

void Calendar_Window::On_Day_Edit_Change()
{
    Layout_Month_Grid(Selected_Date());
}

void Calendar_Window::On_Today_Click()
{
    QDateTime today = Clock::Now();
    Set_Field(编辑框1, Clock::Year(today));
    Set_Field(编辑框2, Clock::Month(today));
    Set_Field(编辑框3, Clock::Day(today));
    标签_日期说明->setText(Codec::To_Unicode(Calendar_Logic::Describe_Date(Selected_Date())));
}

void Calendar_Window::On_Day_Button_Click()
{
    if (auto *button = qobject_cast<Day_Button *>(sender()))
        编辑框3->setText(button->text());
}

void Calendar_Window::On_Day_Button_Mouse_Move(Day_Button *button)
{
    QDate date = Calendar_Logic::Date_Of_Fields(Field_Text(编辑框1), Field_Text(编辑框2),
                                                Codec::From_Unicode(button->text()));
    QString text = Codec::To_Unicode(Calendar_Logic::Describe_Date(date));
    if (标签_日期说明->text() != text)
        标签_日期说明->setText(text);
}
