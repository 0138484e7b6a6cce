#pragma once

#include <QStyledItemDelegate>

// Draws a version line ("label：  value") as two columns: the padding counts GBK bytes, which
// lines values up only where a Chinese character is exactly two blanks wide, so each value is
// drawn where the value column starts in the list's own font.
class Version_Line_Delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
