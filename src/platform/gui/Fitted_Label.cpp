/*
 * Draws a label's text so that it always fits. Text too wide for one line is split at the blank
 * nearest its middle. The font is then shrunk one pixel at a time until the wrapped text fits,
 * down to a floor of 8 pixels. Shown_Text and Text_Font are worked out anew on every paint from
 * the current text, font and size.
 */
#include "platform/gui/Fitted_Label.h"

#include <QPainter>

namespace {

const int smallest_pixel_size = 8;

bool Fits(const QFont &font, const QRect &room, int flags, const QString &text)
{
    QRect needed = QFontMetrics(font).boundingRect(room, flags, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

/** text with the blanks nearest its middle turned into a line break (none: text as it is). */
QString Broken_In_The_Middle(const QString &text)
{
    // For "ab cd ef" the middle is 4, and the blanks at 2 and 5 lie 2 and 1 away, so 5 wins and
    // the result is "ab cd\nef". On a tie the earlier blank is kept.
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isSpace() && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best < 0)
        return text;
    qsizetype start = best, end = best;
    // The whole run of blanks around the chosen one is dropped, so neither line keeps leading or
    // trailing blanks.
    while (start > 0 && text[start - 1].isSpace())
        --start;
    while (end < text.size() && text[end].isSpace())
        ++end;
    return text.left(start) + QLatin1Char('\n') + text.mid(end);
}

} // namespace

Fitted_Label::Fitted_Label(QWidget *parent)
    : QLabel(parent)
{
}

QString Fitted_Label::Shown_Text() const
{
    // Fit is tested without word wrap, so this asks whether the text fits as it stands on one
    // line.
    return Fits(font(), contentsRect(), int(alignment()), text()) ? text() : Broken_In_The_Middle(text());
}

QFont Fitted_Label::Text_Font() const
{
    QFont font = this->font();
    const QString shown = Shown_Text();
    int size = QFontInfo(font).pixelSize();
    // Starts at the label's own size and stops at the first size that fits. If no size above 8
    // fits, 8 is used even though the text may overflow.
    for (; size > smallest_pixel_size; --size) {
        font.setPixelSize(size);
        if (Fits(font, contentsRect(), int(alignment()) | Qt::TextWordWrap, shown))
            break;
    }
    font.setPixelSize(size);
    return font;
}

void Fitted_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(Text_Font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, Shown_Text());
}
