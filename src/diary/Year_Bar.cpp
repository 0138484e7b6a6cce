/*
 * Builds the year row: an editable year box and two buttons that refill its list. One fills it
 * with the span Diary_Folders::Year_Span gives around the open year, the other with the years the
 * diary holds. Picking an item or typing in the box emits Year_Entered with the box's text read as
 * a number, after pending events have run.
 */
#include "diary/Year_Bar.h"

#include "diary/Diary_Folders.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

Year_Bar::Year_Bar(QWidget *window)
    : QWidget(window)
{
    setGeometry(26, 107, 205, 20);
    组合框_最近年份显示 = Controls::Make<QComboBox>(this, "组合框_最近年份显示", 0, 0, 60, 17);
    组合框_最近年份显示->setEditable(true);
    // NoInsert keeps a typed year out of the list.
    组合框_最近年份显示->setInsertPolicy(QComboBox::NoInsert);
    按钮_所有年份 = Controls::Make_Captioned<QPushButton>(this, "按钮_所有年份", 62, 0, 52, 20, "所有年份");
    按钮_写过日记年份 =
        Controls::Make_Captioned<QPushButton>(this, "按钮_写过日记年份", 117, 0, 88, 20, "写过日记的年份");

    connect(按钮_所有年份, &QPushButton::clicked, this, &Year_Bar::Fill_Year_Combo);
    connect(按钮_写过日记年份, &QPushButton::clicked, this, &Year_Bar::On_Diary_Years_Click);
    connect(组合框_最近年份显示, &QComboBox::activated, this, &Year_Bar::On_Year_Combo_Selected);
    connect(组合框_最近年份显示->lineEdit(), &QLineEdit::textEdited, this, &Year_Bar::On_Year_Combo_Text_Changed);
}

void Year_Bar::Show_Year(int year) { 组合框_最近年份显示->setEditText(QString::number(year)); }

void Year_Bar::Fill_Year_Combo() { Fill(Diary_Folders::Year_Span(m_open_year), 59); }

void Year_Bar::On_Diary_Years_Click()
{
    std::vector<std::string> years = Diary_Folders::Diary_Years();
    // Points at the last year; an empty list gives -1, which leaves no item current.
    Fill(years, int(years.size()) - 1);
}

// The list opens at the item pointed; the box keeps naming the year of the page shown.
void Year_Bar::Fill(const std::vector<std::string> &years, int pointed)
{
    // Saved before clear and setCurrentIndex, because both change the edit text; it is restored
    // unless it was empty.
    QString shown = 组合框_最近年份显示->currentText();
    组合框_最近年份显示->clear();
    for (const std::string &year : years)
        组合框_最近年份显示->addItem(Codec::To_Unicode(year));
    组合框_最近年份显示->setCurrentIndex(pointed);
    if (!shown.isEmpty())
        组合框_最近年份显示->setEditText(shown);
}

void Year_Bar::On_Year_Combo_Selected(int index)
{
    组合框_最近年份显示->setEditText(组合框_最近年份显示->itemText(index));
    const QPointer<Year_Bar> self = this;
    // Pending events run before the signal; the bar may be destroyed while they run, so the
    // QPointer is checked first.
    Program::Process_Events();
    if (self)
        Q_EMIT Year_Entered(Text::To_Int(Codec::From_Unicode(组合框_最近年份显示->currentText())), true);
}

void Year_Bar::On_Year_Combo_Text_Changed()
{
    const QPointer<Year_Bar> self = this;
    Program::Process_Events();
    if (self)
        Q_EMIT Year_Entered(Text::To_Int(Codec::From_Unicode(组合框_最近年份显示->currentText())), false);
}
