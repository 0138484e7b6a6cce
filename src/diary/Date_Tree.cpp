/*
 * Implements the date tree. Fill rebuilds the month and day nodes with signals blocked, and
 * lookups find nodes by reading the number from each node's text. Mouse and key events go through
 * As_Input, which sets m_input to the cause while the base view handles the event. The
 * currentItemChanged handler takes and clears that cause, so only a selection made by that input
 * emits Selection_Changed. After each event the current node's highlight is put back, and a month
 * expanded by the input is reported through Item_Expanded.
 */
#include "diary/Date_Tree.h"

#include "diary/Diary_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <utility>

namespace {

QIcon Node_Icon(int normal)
{
    // The plain icon uses picture number normal and the selected one normal + 1, so month nodes
    // use 0 and 1 and day nodes 2 and 3.
    QIcon icon(Diary_Pictures::Tree_Picture(normal));
    icon.addPixmap(Diary_Pictures::Tree_Picture(normal + 1), QIcon::Selected);
    return icon;
}

QTreeWidgetItem *New_Node(int number, const char *unit, int picture)
{
    auto *item = new QTreeWidgetItem(QStringList {QString::number(number) + QString::fromUtf8(unit)});
    item->setIcon(0, Node_Icon(picture));
    return item;
}

} // namespace

Date_Tree::Date_Tree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // What the handlers of these signals select or expand is the program's doing again.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Exchanging resets the cause, so only the first current-item change during one input
        // reports it.
        Cause cause = std::exchange(m_input, By_Program);
        // A null current item, as after clearing, never reports.
        if (current && cause != By_Program)
            Q_EMIT Selection_Changed(cause);
    });
    // An expansion is reported once the view has finished with the key or click, which would
    // otherwise move the selection back to the expanded node.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_input != By_Program)
            m_expanded = indexOfTopLevelItem(item);
    });
}

void Date_Tree::Fill(int year, const std::array<std::vector<int>, 12> &days)
{
    // Blocking signals keeps the clear and the rebuild from sending currentItemChanged or
    // itemExpanded.
    QSignalBlocker quiet(this);
    clear();
    for (int month = 1; month <= 12; ++month) {
        QTreeWidgetItem *node = New_Node(month, " 月", 0);
        // Days are added in the given order; nothing sorts them or drops duplicates.
        for (int day : days[std::size_t(month - 1)])
            node->addChild(New_Node(day, " 日", 2));
        addTopLevelItem(node);
    }
    m_year_marker = year;
}

void Date_Tree::Add_Day(int month, int day)
{
    QTreeWidgetItem *node = Month_Node(month);
    // A month outside 1 to 12 finds no node and adds nothing. The new day goes last, so ascending
    // order is kept only when the day is later than the month's existing days.
    if (node && !Day_Node(node, day)) {
        QSignalBlocker quiet(this);
        node->addChild(New_Node(day, " 日", 2));
    }
}

QTreeWidgetItem *Date_Tree::Select_Date(const QDate &date)
{
    QTreeWidgetItem *month = Month_Node(date.month());
    if (!month)
        return nullptr;
    QTreeWidgetItem *day = Day_Node(month, date.day());
    // When the day has no node the month node is selected. For example, 5 March without a day 5
    // node selects "3 月" and collapses every month.
    Show_Selected(day ? day : month);
    return day ? day : month;
}

void Date_Tree::Select_Day_Node(const QDate &date)
{
    QTreeWidgetItem *month = Month_Node(date.month());
    if (QTreeWidgetItem *day = month ? Day_Node(month, date.day()) : nullptr) {
        Show_Selected(day);
    } else {
        // With no day node, the current item and the selection are both cleared.
        setCurrentItem(nullptr);
        clearSelection();
    }
}

// The item selected and highlighted, its month the one expanded.
void Date_Tree::Show_Selected(QTreeWidgetItem *item)
{
    // A month node yields nullptr here, so the loop collapses every month.
    QTreeWidgetItem *month = Is_Month(item) ? nullptr : item->parent();
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(topLevelItem(i) == month);
    setCurrentItem(item);
    scrollToItem(item);
}

QTreeWidgetItem *Date_Tree::Day_Node(QTreeWidgetItem *month, int day) const
{
    for (int i = 0; i < month->childCount(); ++i)
        if (Number_Of(month->child(i)) == day)
            return month->child(i);
    return nullptr;
}

int Date_Tree::Number_Of(const QTreeWidgetItem *item)
{
    // Text::To_Int reads the leading number, so "12 月" gives 12. A null item gives 0.
    return item ? Text::To_Int(Codec::From_Unicode(item->text(0))) : 0;
}

QTreeWidgetItem *Date_Tree::Next_Item(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    if (Is_Month(item))
        return item->childCount() > 0 ? item->child(0) : topLevelItem(indexOfTopLevelItem(item) + 1);
    QTreeWidgetItem *month = item->parent();
    int next = month->indexOfChild(item) + 1;
    return next < month->childCount() ? month->child(next) : topLevelItem(indexOfTopLevelItem(month) + 1);
}

QTreeWidgetItem *Date_Tree::Previous_Item(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    if (!Is_Month(item)) {
        QTreeWidgetItem *month = item->parent();
        int before = month->indexOfChild(item) - 1;
        // Before the first day of a month comes the month node itself.
        return before >= 0 ? month->child(before) : month;
    }
    // Before the first month, topLevelItem(-1) is null and nullptr is returned.
    QTreeWidgetItem *month = topLevelItem(indexOfTopLevelItem(item) - 1);
    if (month && month->childCount() > 0)
        return month->child(month->childCount() - 1);
    return month;
}

int Date_Tree::Item_Count() const
{
    int count = topLevelItemCount();
    for (int i = 0; i < topLevelItemCount(); ++i)
        count += topLevelItem(i)->childCount();
    return count;
}

// A handler that moves to another node while the view handles a click has the view highlight the
// clicked node after it: the highlight is put back on the current node, the one the page shows.
void Date_Tree::Highlight_Current()
{
    const QModelIndex current = currentIndex();
    // The selection is changed only when the current index is valid and not already selected, so
    // an unchanged highlight is left alone.
    if (current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

QTreeWidgetItem *Date_Tree::Month_Node(int month) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (Number_Of(topLevelItem(i)) == month)
            return topLevelItem(i);
    return nullptr;
}

void Date_Tree::mousePressEvent(QMouseEvent *event)
{
    As_Input(By_Mouse, [&] { QTreeWidget::mousePressEvent(event); });
}

void Date_Tree::mouseDoubleClickEvent(QMouseEvent *event)
{
    As_Input(By_Mouse, [&] { QTreeWidget::mouseDoubleClickEvent(event); });
}

void Date_Tree::keyPressEvent(QKeyEvent *event)
{
    As_Input(By_Keyboard, [&] { QTreeWidget::keyPressEvent(event); });
}

void Date_Tree::As_Input(Cause cause, const std::function<void()> &handle)
{
    // Cleared before handling so that an index left from an earlier input is never reported.
    m_expanded = -1;
    {
        // The rollback restores m_input when the handler returns, whether or not the
        // currentItemChanged handler already reset it.
        QScopedValueRollback input(m_input, cause);
        handle();
    }
    Highlight_Current();
    // When no month was expanded the index is -1, topLevelItem gives null, and no signal is sent.
    if (QTreeWidgetItem *expanded = topLevelItem(std::exchange(m_expanded, -1)))
        Q_EMIT Item_Expanded(expanded);
}

QDate Date_Tree::Item_Date(const QTreeWidgetItem *item) const
{
    if (Is_Month(item))
        return QDate(m_year_marker, Number_Of(item), 1);
    return QDate(m_year_marker, Number_Of(item->parent()), Number_Of(item));
}

bool Date_Tree::Is_Only_Day_Of_Month(QTreeWidgetItem *day) const
{
    QTreeWidgetItem *next = Next_Item(day);
    // A day is alone only when its previous item is its month and the next item is absent or a
    // month. For example, with days 3 and 9, day 3 fails because day 9 follows it.
    return Is_Month(Previous_Item(day)) && (!next || Is_Month(next));
}
