#pragma once

#include "platform/rtf/Rtf_Walker.h"

#include <QTextImageFormat>
#include <optional>
#include <string>

class QTextDocument;

// Pictures of a page that the editor shows and writes back: PNG, JPEG and device-independent
// bitmaps. The picture's own bytes and size words go back to the file as they were read.
namespace Rtf {

/**
 * Adds the picture to the document's resources and gives the format that shows it; nothing when
 * it is of another kind, damaged, or larger than a page shows.
 */
std::optional<QTextImageFormat> Picture_Format(const Picture &picture, QTextDocument &document, int number);

/** The picture as RTF text, "{\pict ...}"; from the image resource when it was not read from RTF. */
std::string Picture_Text(const QTextImageFormat &format, const QTextDocument &document);

} // namespace Rtf
