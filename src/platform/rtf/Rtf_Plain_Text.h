#pragma once

#include <QString>
#include <string_view>

namespace Rtf {

struct Plain_Text
{
    /** The page's text as a reader sees it: paragraphs end with "\n", tabs stay, no formats. */
    QString text;
    /** False when the text is not RTF (it is then its own text). */
    bool rtf = true;
    /** False when groups nested too deep for the page reader were passed over. */
    bool complete = true;
    /** The kinds of content passed over that writing the page back would lose (Unkept flags). */
    unsigned unkept = 0;
};

/**
 * The text that Read would put into a document, without building one: the same groups are
 * skipped, the same code pages decode the bytes, and what follows the document's closing brace
 * is ignored. A text that is not RTF is its own text (GBK).
 */
Plain_Text Read_Plain_Text(std::string_view rtf);

} // namespace Rtf
