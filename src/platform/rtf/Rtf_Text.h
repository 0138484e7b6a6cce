#pragma once

#include <QString>

namespace Rtf {

/**
 * The text as a page holds it: without control characters other than tab and without paragraph
 * separators (paragraphs are blocks of the document, never characters of its text).
 */
QString Clean_Text(QString text);

/** A font name as the font table holds it: clean text on one line without ";" or tabs, trimmed. */
QString Clean_Font_Name(const QString &name);

} // namespace Rtf
