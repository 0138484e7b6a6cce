/*
 * Removes what a page never holds: control characters other than tab, paragraph separators and two
 * further code points; font names also lose ";", tabs and line separators, and are trimmed.
 */
#include "platform/rtf/Rtf_Text.h"

namespace Rtf {

namespace {

bool Is_Dropped(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 ||
           c.unicode() == 0xFDD1;
}

} // namespace

QString Clean_Text(QString text)
{
    text.removeIf(Is_Dropped);
    return text;
}

QString Clean_Font_Name(const QString &name)
{
    QString clean = Clean_Text(name);
    clean.removeIf([](QChar c) { return c == u';' || c == u'\t' || c == QChar::LineSeparator; });
    return clean.trimmed();
}

} // namespace Rtf
