#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>

class QTextDocument;

namespace Rtf {

// Fills a document paragraph by paragraph. A paragraph break takes effect only when more
// content follows, so the closing \par of a document adds no empty last paragraph.
class Document_Builder
{
public:
    explicit Document_Builder(QTextDocument &document);
    ~Document_Builder();

    void Insert(const QString &text, const QTextCharFormat &format);
    void Insert_Image(const QTextImageFormat &format);
    /** Ends the current paragraph; mark is the format of its paragraph mark. */
    void End_Paragraph(Qt::Alignment alignment, const QTextCharFormat &mark);
    /** The end of the document: a paragraph not ended by \par gets its format. */
    void Finish(Qt::Alignment alignment, const QTextCharFormat &mark);

private:
    void Open_Pending_Paragraph();
    void Format_Block(Qt::Alignment alignment, const QTextCharFormat &mark);

    QTextCursor m_cursor;
    bool m_break_pending = false;
    QTextCharFormat m_pending_mark;
    /** The current paragraph's format and mark, once known (the first one's is the document's). */
    QTextBlockFormat m_block;
    QTextCharFormat m_block_mark;
    bool m_block_known = false;
};

} // namespace Rtf
