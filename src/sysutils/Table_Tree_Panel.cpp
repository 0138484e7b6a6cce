/*
 * Builds the left panel and fills its tree with the open file as a root node and its tables as
 * children. Each node stores a number under Qt::UserRole, 9 for the root and 0 for a table, which
 * Selected_Table reads to tell them apart. The icons are painted at run time. Show_File and Clear
 * rebuild the tree with its signals blocked, and each resize reapplies the height anchors.
 */
#include "sysutils/Table_Tree_Panel.h"

#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "sysutils/Browser_Controls.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int Root_Node = 9;
constexpr int Table_Node = 0;
constexpr int Node_Number_Role = Qt::UserRole;

/** Tree pictures (14 x 16): 0 a table, 1 the database file, 2 a selected table. */
QPixmap Tree_Picture(int kind)
{
    QPixmap pixmap(14, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Kind 1 is a box with an ellipse on its top; kinds 0 and 2 share one grid drawing and differ
    // only in fill, white or yellow.
    if (kind == 1) {
        painter.setPen(QColor(0x6B, 0x4A, 0x12));
        painter.setBrush(QColor(0xF2, 0xC2, 0x4E));
        painter.drawRect(2, 4, 10, 10);
        painter.drawEllipse(2, 1, 10, 5);
        return pixmap;
    }
    painter.setPen(QColor(0x2F, 0x55, 0x8F));
    painter.setBrush(kind == 2 ? QColor(0xFF, 0xD8, 0x4A) : QColor(0xFF, 0xFF, 0xFF));
    painter.drawRect(1, 2, 11, 11);
    painter.drawLine(1, 5, 12, 5);
    painter.drawLine(5, 5, 5, 13);
    return pixmap;
}

QIcon Table_Icon()
{
    QIcon icon(Tree_Picture(0));
    // Views draw the Selected pixmap for a selected item, so a chosen table turns yellow.
    icon.addPixmap(Tree_Picture(2), QIcon::Selected);
    return icon;
}

} // namespace

Table_Tree_Panel::Table_Tree_Panel(QWidget *window)
    : QWidget(window)
{
    using Browser_Controls::Extended_Button;
    setGeometry(2, 34, 183, 408);
    // The buttons and the tree lie over the panel, not in it: the panel's colours are its own.
    外形框_背景1 = new QFrame(this);
    // Made first, the frame lies below the buttons and the tree made after it.
    Browser_Controls::Set_Up_Panel(外形框_背景1, "外形框_背景1", {0, 0, 183, 408});
    按钮_打开数据库 =
        Extended_Button(this, "按钮_打开数据库", "打开数据库", QStyle::SP_DialogOpenButton, {2, 2, 94, 22});
    按钮_关闭数据库 = Extended_Button(this, "按钮_关闭数据库", "关闭", QStyle::SP_DialogCloseButton, {97, 2, 84, 22});
    树型框_表显示 = Controls::Make<QTreeWidget>(this, "树型框_表显示", 2, 25, 179, 380);
    树型框_表显示->setHeaderHidden(true);
    树型框_表显示->setIconSize(QSize(14, 16));
    // Only the frame and the tree grow in height with the panel; the buttons keep their place.
    m_anchors.Take(this, {{外形框_背景1, Edge_Anchors::Side::Height}, {树型框_表显示, Edge_Anchors::Side::Height}});
}

QIcon Table_Tree_Panel::File_Icon() { return QIcon(Tree_Picture(1)); }

void Table_Tree_Panel::Show_File(const std::string &path, const std::vector<std::string> *tables)
{
    const QSignalBlocker blocker(树型框_表显示);
    树型框_表显示->clear();
    // Both separators count: "dir\a.db" and "dir/a.db" both show as "a.db", and a path without
    // either shows whole.
    const size_t separator = path.find_last_of("/\\");
    auto *root = new QTreeWidgetItem(树型框_表显示);
    root->setText(0, Codec::To_Unicode(separator == std::string::npos ? path : path.substr(separator + 1)));
    root->setIcon(0, File_Icon());
    root->setData(0, Node_Number_Role, Root_Node);
    // An empty list still expands the root, with no children under it.
    if (!tables)
        return; // the root alone, not expanded
    const QIcon table_icon = Table_Icon();
    for (const std::string &name : *tables) {
        auto *table = new QTreeWidgetItem(root);
        table->setText(0, Codec::To_Unicode(name));
        table->setIcon(0, table_icon);
        table->setData(0, Node_Number_Role, Table_Node);
    }
    root->setExpanded(true);
}

void Table_Tree_Panel::Clear()
{
    const QSignalBlocker blocker(树型框_表显示);
    树型框_表显示->clear();
}

std::optional<std::string> Table_Tree_Panel::Selected_Table() const
{
    const QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    // Only the first selected item counts; the root, or nothing selected, gives no table.
    if (selected.isEmpty() || selected.first()->data(0, Node_Number_Role).toInt() == Root_Node)
        return std::nullopt;
    return Codec::From_Unicode(selected.first()->text(0));
}

void Table_Tree_Panel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_anchors.Apply(this);
}
