/*
 * Builds the record panel's widgets over the caller's grid model, and gives the rest of the
 * browser small calls on the field list and the value editor. Field rows are found by their
 * position in the list, so the order of Add_Field calls decides which row Set_Field_Value changes.
 * The clearing calls block the list's signals while it empties, and each resize reapplies the
 * anchors taken in the constructor.
 */
#include "sysutils/Record_Panel.h"

#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "sysutils/Browser_Controls.h"
#include "sysutils/Record_Grid_Model.h"
#include "sysutils/Record_Move_Bar.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

Record_Panel::Record_Panel(QWidget *window, Record_Grid_Model *grid_model)
    : QFrame(window)
{
    Browser_Controls::Set_Up_Panel(this, "外形框_背景2", {187, 34, 465, 408});
    // Whole single rows are selected and never edited in place: a value changes only through
    // 编辑框_记录修改 and 按钮_修改记录.
    列表框_字段显示 = Controls::Make<QTableView>(this, "列表框_字段显示", 2, 2, 461, 238);
    列表框_字段显示->setModel(grid_model);
    列表框_字段显示->setSelectionBehavior(QAbstractItemView::SelectRows);
    列表框_字段显示->setSelectionMode(QAbstractItemView::SingleSelection);
    列表框_字段显示->setEditTriggers(QAbstractItemView::NoEditTriggers);
    列表框_字段显示->setShowGrid(false);
    列表框_字段显示->setWordWrap(false);
    // The vertical header is hidden, yet its fixed 20-pixel sections still set every row's height.
    列表框_字段显示->verticalHeader()->hide();
    列表框_字段显示->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    列表框_字段显示->verticalHeader()->setDefaultSectionSize(20);
    列表框_字段显示->horizontalHeader()->setDefaultSectionSize(100);
    列表框_字段显示->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    列表框_字段显示->horizontalHeader()->setHighlightSections(false);

    外形框_记录位置 = new Record_Move_Bar(this);

    列表框_记录显示 = Controls::Make<QTreeWidget>(this, "列表框_记录显示", 2, 266, 256, 139);
    列表框_记录显示->setRootIsDecorated(false);
    列表框_记录显示->setHeaderLabels({QStringLiteral("字段"), QStringLiteral("值")});
    列表框_记录显示->setColumnWidth(0, 100);
    列表框_记录显示->setColumnWidth(1, 130);
    编辑框_记录修改 = Controls::Make<QPlainTextEdit>(this, "编辑框_记录修改", 259, 266, 204, 118);
    // Breaking at word boundaries takes quadratic time on a long value without blanks (a memo).
    编辑框_记录修改->setWordWrapMode(QTextOption::WrapAnywhere);
    按钮_修改记录 = Browser_Controls::Extended_Button(this, "按钮_修改记录", "修  改", QStyle::SP_DialogApplyButton,
                                                      {259, 385, 205, 20});
    using Side = Edge_Anchors::Side;
    // Only the listed edges follow the panel on resize: the grid, the editor and the button also
    // grow in width, while the bar and the field list have only their top adjusted.
    m_anchors.Take(this, {{列表框_字段显示, Side::Width},
                          {列表框_字段显示, Side::Height},
                          {外形框_记录位置, Side::Top},
                          {列表框_记录显示, Side::Top},
                          {编辑框_记录修改, Side::Width},
                          {编辑框_记录修改, Side::Top},
                          {按钮_修改记录, Side::Width},
                          {按钮_修改记录, Side::Top}});
}

int Record_Panel::Grid_Row() const
{
    const QModelIndex current = 列表框_字段显示->currentIndex();
    // Returns -1 when the view has no current index, as before any row is chosen.
    return current.isValid() ? current.row() : -1;
}

int Record_Panel::Field_Row() const { return 列表框_记录显示->indexOfTopLevelItem(列表框_记录显示->currentItem()); }

void Record_Panel::Add_Field(const std::string &name, const std::string &value)
{
    // Made with the list as its parent, the item is appended as the last top-level row.
    auto *item = new QTreeWidgetItem(列表框_记录显示);
    item->setText(0, Codec::To_Unicode(name));
    item->setText(1, Codec::To_Unicode(value));
}

void Record_Panel::Set_Field_Value(int field, const std::string &value)
{
    // An index past the last row gives no item, and the call then does nothing.
    if (QTreeWidgetItem *item = 列表框_记录显示->topLevelItem(field))
        item->setText(1, Codec::To_Unicode(value));
}

void Record_Panel::Set_Editing(bool enabled)
{
    按钮_修改记录->setEnabled(enabled);
    编辑框_记录修改->setEnabled(enabled);
    // Writability is never turned off here; when disabled, setEnabled alone keeps the box from
    // taking input.
    编辑框_记录修改->setReadOnly(false);
}

void Record_Panel::Clear_Editor()
{
    Set_Editing(false);
    编辑框_记录修改->clear();
}

void Record_Panel::Clear_Record()
{
    Clear_Editor();
    // Blocked so that the list's current-item signals do not fire while its items are deleted.
    const QSignalBlocker blocker(列表框_记录显示);
    列表框_记录显示->clear();
}

void Record_Panel::Close_Record()
{
    编辑框_记录修改->clear();
    按钮_修改记录->setEnabled(false);
    const QSignalBlocker blocker(列表框_记录显示);
    列表框_记录显示->clear();
}

void Record_Panel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_anchors.Apply(this);
}
