#pragma once

#include <string>
#include <string_view>

class QTextDocument;

// The rich-text edit box's storage format: RTF text in code page 936.
namespace Rtf {

/**
 * Replaces the document's content with the RTF text: fonts, sizes, bold, italic, underline,
 * strike-out, text colours, paragraph alignment, paragraphs, tabs, line breaks, pictures (PNG,
 * JPEG and device-independent bitmaps) and tables, written back as they were read. Unknown
 * control words and {\* ...} groups are skipped, and whatever follows the closing brace of the
 * document is ignored. A text cut short gives what it holds so far.
 * @param unkept when given, the kinds of content that were passed over and that writing the
 *        document back would lose (Unkept flags of Rtf_Words.h, as Read_Plain_Text's unkept).
 * @return false when the text is not RTF (it does not begin with "{\rtf"); the document then
 *         holds the text as plain GBK text, so nothing of it is lost.
 */
bool Read(std::string_view rtf, QTextDocument &document, unsigned *unkept = nullptr);

/**
 * The document as RTF text in code page 936: GBK characters as \'hh escapes of their bytes,
 * other characters as \uN with "?" as fallback; the text is plain ASCII and ends with "}" CR LF.
 * Reading it back gives the same content.
 */
std::string Write(const QTextDocument &document);

} // namespace Rtf
