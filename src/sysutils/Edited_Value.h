#pragma once

#include <QString>

// A value edited in a plain-text box: the box gives every kind of line break (CR LF, CR, U+2028,
// U+2029) back as LF and a no-break space as a blank, so its text is not the stored value even
// when nobody typed. The change typed is found between what the box showed and what it holds now
// and put into the stored value; the rest of the value keeps its own characters.
namespace Edited_Value {

/**
 * The stored value with the typed change: stored itself when now equals shown (the box's text
 * right after it was given stored); now itself when the box changed stored in a way not known here.
 */
QString Merge(const QString &stored, const QString &shown, const QString &now);

} // namespace Edited_Value
