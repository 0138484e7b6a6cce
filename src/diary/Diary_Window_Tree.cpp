// The date tree and the year box of the diary window.
#include "diary/Diary_Window.h"

#include "common/Process_State.h"
#include "diary/Date_Tree.h"
#include "diary/Diary_Folders.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QTextEdit>

// The year is the key's first four characters. Nothing is done when the tree already shows that
// year; otherwise day numbers are gathered for each month, with month m stored at index m-1 (March
// goes to days[2]).
void Diary_Window::Fill_Date_Tree_For_Year(std::string_view key)
{
    std::string year_text = Text::Left(key, 4);
    int year = Text::To_Int(year_text);
    if (树型框_日历显示->Year_Marker() == year)
        return;
    std::array<std::vector<int>, 12> days;
    for (int month = 1; month <= 12; ++month)
        days[std::size_t(month - 1)] = Diary_Folders::Day_Numbers(year_text, month);
    树型框_日历显示->Fill(year, days);
}

void Diary_Window::Select_Date_Node()
{
    // The tree's focus is kept only when the date box's date lands on a month node; when a day
    // node is selected, focus moves to the editor for writing.
    QTreeWidgetItem *selected = 树型框_日历显示->Select_Date(Date_Box());
    if (Date_Tree::Is_Month(selected))
        树型框_日历显示->setFocus();
    else
        日记编辑区->setFocus();
}

void Diary_Window::On_Date_Tree_Selection_Changed(int cause)
{
    QTreeWidgetItem *item = 树型框_日历显示->currentItem();
    if (!item)
        return;
    int year = Date_Box().year();
    // A month node moves the box to its first day, when it has any; a month with no days leaves
    // the box as it was. The year is always taken from the date box.
    if (Date_Tree::Is_Month(item)) {
        QTreeWidgetItem *next = 树型框_日历显示->Next_Item(item);
        if (next && !Date_Tree::Is_Month(next))
            Set_Date_Box(QDate(year, Date_Tree::Number_Of(item), Date_Tree::Number_Of(next)));
    } else {
        Set_Date_Box(QDate(year, Date_Tree::Number_Of(item->parent()), Date_Tree::Number_Of(item)));
    }
    // The page is reloaded only for program or mouse selections; any other cause moves the box
    // alone.
    if (cause == Date_Tree::By_Program || cause == Date_Tree::By_Mouse)
        On_Date_Box_Changed();
}

void Diary_Window::On_Date_Tree_Item_Expanded(QTreeWidgetItem *item)
{
    QTreeWidgetItem *first_day = 树型框_日历显示->Next_Item(item);
    if (!first_day)
        return;
    {
        // The first day is selected quietly, then the handler is called directly with By_Program,
        // so the day loads exactly once.
        QSignalBlocker quiet(树型框_日历显示);
        树型框_日历显示->setCurrentItem(first_day);
    }
    On_Date_Tree_Selection_Changed(Date_Tree::By_Program);
}

void Diary_Window::Fill_Year_Combo()
{
    组合框_最近年份显示->clear();
    for (const std::string &year : Diary_Folders::Year_Span(m_open_time.date().year()))
        组合框_最近年份显示->addItem(Codec::To_Unicode(year));
    // Index 59 is selected, the 60th entry of the span built around the year the window was
    // opened.
    组合框_最近年份显示->setCurrentIndex(59);
}

void Diary_Window::On_Diary_Years_Click()
{
    组合框_最近年份显示->clear();
    for (const std::string &year : Diary_Folders::Diary_Years())
        组合框_最近年份显示->addItem(Codec::To_Unicode(year));
    // The last year in the list is selected.
    组合框_最近年份显示->setCurrentIndex(组合框_最近年份显示->count() - 1);
}

void Diary_Window::On_Year_Combo_Selected(int index)
{
    // setEditText does not emit textEdited, so the text handler is called directly, then the day
    // is loaded.
    组合框_最近年份显示->setEditText(组合框_最近年份显示->itemText(index));
    On_Year_Combo_Text_Changed();
    On_Date_Box_Changed();
}

void Diary_Window::On_Year_Combo_Text_Changed()
{
    // Pending events run before the text is read. Only a year whose 1 January lies within the date
    // box's range moves the box: 2024 sets 2024-01-01, while 12 gives year 12, before 1000, and
    // changes nothing.
    Program::Process_Events();
    int year = Text::To_Int(Codec::From_Unicode(组合框_最近年份显示->currentText()));
    QDate first_day(year, 1, 1);
    if (first_day >= 日期框->minimumDate() && first_day <= 日期框->maximumDate())
        Set_Date_Box(first_day);
}
