#include "sysutils/Edited_Value.h"

#include <vector>

namespace {

// The stored value as the box gives it back, and where in stored each of its characters starts
// (one more entry: the end).
struct Shown_Form
{
    QString text;
    std::vector<qsizetype> starts;
};

Shown_Form As_Shown(const QString &stored)
{
    Shown_Form form;
    form.text.reserve(stored.size());
    form.starts.reserve(size_t(stored.size()) + 1);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        form.starts.push_back(i);
        if (c == u'\r' && i + 1 < stored.size() && stored[i + 1] == u'\n')
            ++i;
        // The box's document keeps U+FDD0 and U+FDD1 as frame marks and gives them back as line breaks.
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
            c == QChar(0xFDD1))
            form.text += u'\n';
        else if (c == QChar::Nbsp)
            form.text += u' ';
        else
            form.text += c;
    }
    form.starts.push_back(stored.size());
    return form;
}

} // namespace

namespace Edited_Value {

QString Merge(const QString &stored, const QString &shown, const QString &now)
{
    if (now == shown)
        return stored;
    const Shown_Form form = As_Shown(stored);
    if (form.text != shown)
        return now;
    const qsizetype shortest = std::min(shown.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shortest && shown[prefix] == now[prefix])
        ++prefix;
    if (prefix > 0 && shown[prefix - 1].isHighSurrogate())
        --prefix; // a character is kept or replaced whole
    qsizetype suffix = 0;
    while (suffix < shortest - prefix && shown[shown.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && shown[shown.size() - suffix].isLowSurrogate())
        --suffix;
    const qsizetype kept_end = form.starts[size_t(shown.size() - suffix)];
    return stored.left(form.starts[size_t(prefix)]) + now.mid(prefix, now.size() - suffix - prefix) +
           stored.mid(kept_end);
}

} // namespace Edited_Value
