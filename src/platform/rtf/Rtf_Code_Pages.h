#pragma once

#include <QString>
#include <QStringDecoder>
#include <map>
#include <string_view>

namespace Rtf {

/** The Windows code page of a font's \fcharset, or 0 for the document's own (\fcharset1, unknown sets). */
int Code_Page_Of_Charset(int charset);

// Decodes the bytes of RTF text by Windows code page; each converter is opened once per reading.
class Code_Page_Decoder
{
public:
    /** A code page without a converter here decodes as Latin-1, so no byte is lost. */
    QString Decode(std::string_view bytes, int code_page);

private:
    QStringDecoder *Decoder(int code_page);

    std::map<int, QStringDecoder> m_decoders;
};

} // namespace Rtf
