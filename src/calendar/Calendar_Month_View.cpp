/*
 * Builds the month view out of controls placed in window coordinates, and keeps the year, month
 * and day fields, the day grid and the description line in step. The three fields hold the view's
 * state. Each path to a new date writes a field, and that field's textChanged handler clamps the
 * day and lays the grid out again from Calendar_Logic::Month_Grid. The arrow buttons and the Today
 * button step or set the fields and then describe the date; a day button writes the day field when
 * clicked and describes its own date while hovered. Build_Day_Buttons must run after construction,
 * because a layout moves all 31 buttons and only the template exists before it.
 */
#include "calendar/Calendar_Month_View.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Fitted_Label.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The view's place in the window; its controls are given in window coordinates as designed.
const QRect view_place(265, 75, 407, 352);

// Shifts a designed window rectangle into the view's own coordinates; for example, the year field
// at window (339, 77) lands at (74, 2) in the view. A caption is set only on buttons and labels,
// and other types ignore it.
template <class T>
T *Make(QWidget *view, const char *name, QRect window_place, const char *caption = nullptr)
{
    QRect place = window_place.translated(-view_place.topLeft());
    T *control = Controls::Make<T>(view, name, place.x(), place.y(), place.width(), place.height());
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_base_of_v<QLabel, T>) {
        if (caption)
            control->setText(QString::fromUtf8(caption));
    }
    return control;
}

// Every step arrow sits on the date row at window y 77 with the same 11 by 14 size, so only the
// left edge and the direction differ. Auto-raise keeps them flat until hovered.
QToolButton *Arrow(QWidget *view, const char *name, int left, Qt::ArrowType direction)
{
    QToolButton *arrow = Make<QToolButton>(view, name, {left, 77, 11, 14});
    arrow->setArrowType(direction);
    arrow->setAutoRaise(true);
    return arrow;
}

// Fields are read through Codec::From_Unicode, the byte form that the Calendar_Logic and Text
// parsers take.
std::string Field_Text(const QLineEdit *field) { return Codec::From_Unicode(field->text()); }

void Set_Field(QLineEdit *field, int value) { field->setText(QString::number(value)); }

} // namespace

// Controls are built before Connect_Handlers so every connected pointer is already set; no field
// holds text yet, so no handler runs here.
Calendar_Month_View::Calendar_Month_View(QWidget *window)
    : QWidget(window)
{
    setGeometry(view_place);
    Build_Date_Row();
    Build_Grid();
    Connect_Handlers();
}

void Calendar_Month_View::Build_Date_Row()
{
    按钮_前一年 = Arrow(this, "按钮_前一年", 327, Qt::LeftArrow);
    编辑框1 = Make<QLineEdit>(this, "编辑框1", {339, 77, 37, 14});
    按钮_后一年 = Arrow(this, "按钮_后一年", 377, Qt::RightArrow);
    Make<QLabel>(this, "标签_年", {391, 77, 20, 14}, "年");
    按钮_前一月 = Arrow(this, "按钮_前一月", 415, Qt::LeftArrow);
    编辑框2 = Make<QLineEdit>(this, "编辑框2", {427, 77, 22, 14});
    后一月 = Arrow(this, "后一月", 450, Qt::RightArrow);
    Make<QLabel>(this, "标签_月", {464, 77, 20, 14}, "月");
    按钮_前一日 = Arrow(this, "按钮_前一日", 488, Qt::LeftArrow);
    编辑框3 = Make<QLineEdit>(this, "编辑框3", {500, 77, 20, 14});
    按钮_后一日 = Arrow(this, "按钮_后一日", 521, Qt::RightArrow);
    Make<QLabel>(this, "标签_日", {535, 77, 14, 14}, "日");
    // Frameless, centred fields make the date row read as plain numbers between their arrows.
    for (QLineEdit *field : {编辑框1, 编辑框2, 编辑框3}) {
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
    }
    按钮_回到今天 = Make<QPushButton>(this, "按钮_回到今天", {551, 75, 61, 20}, "回到今天");
}

void Calendar_Month_View::Build_Grid()
{
    // The header and the day buttons are children of the board, so they use board coordinates.
    // Weekday column i starts at x 2 + 56 * i with Sunday first; for example, column 3 (三) starts
    // at 170.
    画板_日历 = Make<QWidget>(this, "画板_日历", {271, 99, 395, 301});
    auto *header = Controls::Make<QLabel>(画板_日历, "标签_日历头背景", 2, 1, 389, 26);
    Calendar_Controls::Fill(header, QColor(0x2b, 0x6c, 0xb0));
    const char *names[7][2] = {{"标签_七", "日"}, {"标签_一", "一"}, {"标签_儿", "二"}, {"标签_三", "三"},
                               {"标签_四", "四"}, {"标签_五", "五"}, {"标签_六", "六"}};
    for (int i = 0; i < 7; ++i) {
        QLabel *day_name = Controls::Make<QLabel>(画板_日历, names[i][0], 2 + 56 * i, 1, 55, 26);
        day_name->setText(QString::fromUtf8(names[i][1]));
        day_name->setAlignment(Qt::AlignCenter);
        day_name->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    }
    // The dark red base is 2 pixels wider and taller than a day button, and Layout_Month_Grid
    // moves it one pixel up and left of the selected day so it shows as a frame around it.
    标签_日期底 = Controls::Make<QLabel>(画板_日历, "标签_日期底", 1, 28, 57, 46);
    Calendar_Controls::Fill(标签_日期底, QColor(128, 0, 0));
    // This template is day 1, and Build_Day_Buttons copies its geometry and font for days 2 to 31.
    m_day_buttons[0] = Controls::Make<Day_Button>(画板_日历, "按钮_日", 2, 29, 55, 44);
    m_day_buttons[0]->setText(QStringLiteral("1"));
    m_day_buttons[0]->setProperty("tag", QStringLiteral("1"));
    m_day_buttons[0]->setFont(Calendar_Controls::Arial_Black(16));
    // The description line belongs to the view, below the board, not to the board.
    标签_日期说明 = Make<Fitted_Label>(this, "标签_日期说明", {265, 400, 407, 27});
    标签_日期说明->setAlignment(Qt::AlignCenter);
}

void Calendar_Month_View::Connect_Handlers()
{
    connect(按钮_前一年, &QToolButton::clicked, this, [this] { Step_Date_Field(编辑框1, -1, 0, 0); });
    connect(按钮_后一年, &QToolButton::clicked, this, [this] { Step_Date_Field(编辑框1, 1, 0, 0); });
    connect(按钮_前一月, &QToolButton::clicked, this, [this] { Step_Date_Field(编辑框2, -1, 12, 1); });
    connect(后一月, &QToolButton::clicked, this, [this] { Step_Date_Field(编辑框2, 1, 12, 1); });
    // The day bound is read at click time, so stepping past the last day wraps within the month
    // the fields name now. Months wrap over 1 to 12, and years pass max 0.
    connect(按钮_前一日, &QToolButton::clicked, this,
            [this] { Step_Date_Field(编辑框3, -1, Days_In_Field_Month(), 1); });
    connect(按钮_后一日, &QToolButton::clicked, this,
            [this] { Step_Date_Field(编辑框3, 1, Days_In_Field_Month(), 1); });
    connect(编辑框1, &QLineEdit::textChanged, this, &Calendar_Month_View::On_Year_Edit_Change);
    connect(编辑框2, &QLineEdit::textChanged, this, &Calendar_Month_View::On_Month_Edit_Change);
    connect(编辑框3, &QLineEdit::textChanged, this, &Calendar_Month_View::On_Day_Edit_Change);
    connect(按钮_回到今天, &QPushButton::clicked, this, &Calendar_Month_View::On_Today_Click);
}

Day_Button *Calendar_Month_View::Day_Button_Of(int day) const
{
    // Index day - 1 holds the button of that day, and days outside 1 to 31 give nullptr.
    return day >= 1 && day <= 31 ? m_day_buttons[size_t(day - 1)] : nullptr;
}

QDate Calendar_Month_View::Selected_Date() const
{
    return Calendar_Logic::Date_Of_Fields(Field_Text(编辑框1), Field_Text(编辑框2), Field_Text(编辑框3));
}

int Calendar_Month_View::Days_In_Field_Month() const
{
    return Clock::Days_In_Month(Text::To_Int(Field_Text(编辑框1)), Text::To_Int(Field_Text(编辑框2)));
}

void Calendar_Month_View::Describe_Selected_Date()
{
    标签_日期说明->setText(Codec::To_Unicode(Calendar_Logic::Describe_Date(Selected_Date())));
}

void Calendar_Month_View::Build_Day_Buttons()
{
    // The copies keep the template's object name, so they are told apart only by their tag and
    // text. Copy i (1 to 30) shows day i + 1, sits at index i and starts on the template's place
    // until a layout moves it.
    Day_Button *model = m_day_buttons[0];
    Watch_Day_Button(model);
    for (int i = 1; i <= 30; ++i) {
        auto *copy = new Day_Button(画板_日历);
        copy->setObjectName(model->objectName());
        copy->setGeometry(model->geometry());
        copy->setFont(model->font());
        copy->setProperty("tag", QString::number(i + 1));
        copy->setText(QString::number(i + 1));
        Watch_Day_Button(copy);
        copy->show();
        m_day_buttons[size_t(i)] = copy;
    }
    // Filling the fields with today fires their change handlers, which give the first layout now
    // that all 31 buttons exist.
    On_Today_Click();
}

void Calendar_Month_View::Layout_Month_Grid(const QDate &date)
{
    if (!date.isValid())
        return; // fields that name no date leave the grid as it was
    // Each of the 31 entries gives whether the day is shown, its weekday and its place on the
    // board; days not shown are hidden and get no colours.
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

void Calendar_Month_View::Step_Date_Field(QLineEdit *field, int step, int max, int min)
{
    // Writing the field fires its change handler, which clamps the day and lays out the grid
    // before the description is refreshed.
    Set_Field(field, Calendar_Logic::Step_Value(Text::To_Number(Field_Text(field)), step, max, min));
    Describe_Selected_Date();
}

// The day is bounded by the year as well as the month, so a year change runs the same clamp that a
// month change does.
void Calendar_Month_View::On_Year_Edit_Change()
{
    // A leap day stepped into a common year moves to the 28th rather than naming no date.
    On_Month_Edit_Change();
}

void Calendar_Month_View::On_Month_Edit_Change()
{
    int days = Days_In_Field_Month();
    // A day count of zero or less leaves the day field as typed. With day 31 shown and the month
    // field turned to 4, days is 30, so the day becomes 30; that write lays the grid out once
    // before the layout below.
    if (days > 0 && Text::To_Number(Field_Text(编辑框3)) > days)
        Set_Field(编辑框3, days);
    Layout_Month_Grid(Selected_Date());
}

void Calendar_Month_View::On_Day_Edit_Change() { Layout_Month_Grid(Selected_Date()); }

void Calendar_Month_View::On_Today_Click()
{
    // Each write fires its own change handler, so the grid may briefly be laid out for a mix of
    // old and new fields, or skipped while they name no date; the last write leaves it on today.
    QDateTime today = Clock::Now();
    Set_Field(编辑框1, Clock::Year(today));
    Set_Field(编辑框2, Clock::Month(today));
    Set_Field(编辑框3, Clock::Day(today));
    Describe_Selected_Date();
}

void Calendar_Month_View::On_Day_Button_Click()
{
    // The sender is the clicked day button, and writing its number into the day field moves the
    // selection through On_Day_Edit_Change.
    if (auto *button = qobject_cast<Day_Button *>(sender()))
        编辑框3->setText(button->text());
}

void Calendar_Month_View::On_Day_Button_Mouse_Move(Day_Button *button)
{
    // The hovered day is described with the year and month shown, not with the selected day.
    QDate date =
        Calendar_Logic::Date_Of_Fields(Field_Text(编辑框1), Field_Text(编辑框2), Codec::From_Unicode(button->text()));
    QString text = Codec::To_Unicode(Calendar_Logic::Describe_Date(date));
    // Setting the label only when the text differs avoids redoing it on every move event over the
    // same button.
    if (标签_日期说明->text() != text)
        标签_日期说明->setText(text);
}

void Calendar_Month_View::Watch_Day_Button(Day_Button *button)
{
    Controls::On_Hover(button, [this, button] { On_Day_Button_Mouse_Move(button); });
    connect(button, &QPushButton::clicked, this, &Calendar_Month_View::On_Day_Button_Click);
}
