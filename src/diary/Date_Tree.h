#pragma once

#include <QDate>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <vector>

// The date tree: twelve month nodes (1 月 .. 12 月), each with the days that have a day file.
// Numbers are read back from the node texts. Selections and expansions made by the program
// report nothing; those made with the mouse or the keyboard report their cause.
class Date_Tree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Date_Tree)

public:
    enum Cause { By_Program = 0, By_Mouse = 1, By_Keyboard = 2 };

    explicit Date_Tree(QWidget *parent = nullptr);

    /** The year the tree was built for; another value forces the next rebuild. */
    int Year_Marker() const { return m_year_marker; }
    void Set_Year_Marker(int year) { m_year_marker = year; }

    /** Rebuilds the tree: month m + 1 lists days[m] as given (ascending). */
    void Fill(int year, const std::array<std::vector<int>, 12> &days);
    /** Adds a day node as the last child of the month node, unless the month has one for the day. */
    void Add_Day(int month, int day);
    /**
     * Selects the date's day node, else its month node, and expands only the month of a day
     * selected; the item selected, or nullptr.
     */
    QTreeWidgetItem *Select_Date(const QDate &date);
    /** Selects the date's day node as Select_Date does; without one, nothing is selected. */
    void Select_Day_Node(const QDate &date);

    static bool Is_Month(const QTreeWidgetItem *item) { return item && !item->parent(); }
    /** The number a node's text starts with. */
    static int Number_Of(const QTreeWidgetItem *item);
    /** The item after / before this one in tree order, children included; nullptr at the ends. */
    QTreeWidgetItem *Next_Item(QTreeWidgetItem *item) const;
    QTreeWidgetItem *Previous_Item(QTreeWidgetItem *item) const;
    /** Every node, months and days. */
    int Item_Count() const;
    /** The date a node stands for in the tree's year: a month node its first day. */
    QDate Item_Date(const QTreeWidgetItem *item) const;
    /** Whether a day node is the only day of its month. */
    bool Is_Only_Day_Of_Month(QTreeWidgetItem *day) const;

Q_SIGNALS:
    void Selection_Changed(int cause);
    /** A month node was expanded with the mouse or the keyboard. */
    void Item_Expanded(QTreeWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *Month_Node(int month) const;
    QTreeWidgetItem *Day_Node(QTreeWidgetItem *month, int day) const;
    void Show_Selected(QTreeWidgetItem *item);
    void As_Input(Cause cause, const std::function<void()> &handle);
    void Highlight_Current();

    int m_year_marker = 0;
    Cause m_input = By_Program;
    int m_expanded = -1; // the month node expanded by the input being handled
};
