/*
 * Paints each version line in two parts. Split cuts the item's text at its full-width colon into a
 * label and a value without its padding blanks. paint has the style draw the item's background,
 * focus and selection with the text removed, then draws the label at the text rectangle's left and
 * the value from Value_X, so the values line up whatever the font's character widths.
 */
#include "sysutils/Version_Line_Delegate.h"

#include "platform/core/Codec.h"
#include "sysutils/Process_Texts.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

/** The label up to and including its colon, and the value without the padding blanks. */
std::pair<QString, QString> Split(const QString &line)
{
    // The colon looked for is the full-width one (U+FF1A); a line without it is drawn whole as the
    // label, with an empty value.
    const qsizetype colon = line.indexOf(QChar(0xFF1A));
    if (colon < 0)
        return {line, {}};
    const QString label = line.left(colon + 1);
    // Padding is counted in GBK bytes from the label's end, so blanks are skipped only while the
    // byte count stays under Version_Value_Column; blanks beyond that column stay part of the
    // value.
    const size_t label_bytes = Codec::From_Unicode(label).size();
    qsizetype value = colon + 1;
    for (size_t padding = label_bytes;
         padding < Process_Texts::Version_Value_Column && value < line.size() && line[value] == u' '; ++padding)
        ++value;
    return {label, line.mid(value)};
}

/** The value column: as many full-width characters as fit in its bytes, or the label's end if that is further. */
int Value_X(const QFontMetrics &metrics, const QString &label)
{
    // Version_Value_Column counts bytes and a CJK character takes two of them, so half that many
    // such characters, measured in the list's font, mark where the value column starts.
    const int column = metrics.horizontalAdvance(QString(int(Process_Texts::Version_Value_Column / 2), QChar(0x4E2D)));
    return std::max(column, metrics.horizontalAdvance(label));
}

} // namespace

void Version_Line_Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const auto [label, value] = Split(item.text);
    // With the text cleared, drawControl paints everything but the text, which the two drawText
    // calls below supply.
    item.text.clear();
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const bool selected = item.state & QStyle::State_Selected;
    // Saving and restoring keeps this font and pen from reaching the next item the delegate
    // paints.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(text, flags, label);
    painter->drawText(text.adjusted(Value_X(item.fontMetrics, label), 0, 0, 0), flags, value);
    painter->restore();
}
