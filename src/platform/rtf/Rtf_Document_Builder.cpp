#include "platform/rtf/Rtf_Document_Builder.h"

#include <QTextBlockFormat>

namespace Rtf {

Document_Builder::Document_Builder(QTextDocument &document)
    : m_cursor(&document)
{
    m_cursor.beginEditBlock();
}

Document_Builder::~Document_Builder() { m_cursor.endEditBlock(); }

void Document_Builder::Insert(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    Open_Pending_Paragraph();
    m_cursor.insertText(text, format);
}

void Document_Builder::Insert_Image(const QTextImageFormat &format)
{
    Open_Pending_Paragraph();
    m_cursor.insertImage(format);
}

void Document_Builder::End_Paragraph(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    Open_Pending_Paragraph();
    Format_Block(alignment, mark);
    m_break_pending = true;
    m_pending_mark = mark;
}

void Document_Builder::Finish(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    if (!m_break_pending)
        Format_Block(alignment, mark);
}

void Document_Builder::Open_Pending_Paragraph()
{
    if (!m_break_pending)
        return;
    // Most paragraphs keep the format of the one before: it is given at once, not set again.
    m_cursor.insertBlock(m_block, m_pending_mark);
    m_block_mark = m_pending_mark;
    m_block_known = true;
    m_break_pending = false;
}

// A paragraph's own format holds only its alignment.
void Document_Builder::Format_Block(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    if (m_block_known && m_block.alignment() == alignment && m_block_mark == mark)
        return;
    if (m_block.alignment() != alignment) {
        m_block = QTextBlockFormat();
        m_block.setAlignment(alignment);
    }
    m_cursor.setBlockFormat(m_block);
    m_cursor.setBlockCharFormat(mark);
    m_block_mark = mark;
    m_block_known = true;
}

} // namespace Rtf
