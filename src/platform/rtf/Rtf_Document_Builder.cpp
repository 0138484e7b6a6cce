/*
 * Fills a QTextDocument from the reader's RTF events through one cursor, inside one edit block
 * that the constructor opens and the destructor closes. A paragraph break only sets
 * m_break_pending. Open_Pending_Paragraph inserts the block later, when text, an image or a cell
 * end follows. The current paragraph's format and mark are cached in m_block and m_block_mark, so
 * an unchanged paragraph is not formatted again. Place creates a table at the first cell and adds
 * one row at a time after each End_Row. Each row's definition words are kept in a table format
 * property. A later Place outside a table leaves the table.
 */
#include "platform/rtf/Rtf_Document_Builder.h"

#include "platform/rtf/Rtf_Format.h"

#include <QTextBlockFormat>

namespace Rtf {

namespace {

// Every table gets padding 2, a solid 1-wide border, and collapsed borders.
QTextTableFormat Table_Format()
{
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    return format;
}

} // namespace

Document_Builder::Document_Builder(QTextDocument &document)
    : m_cursor(&document)
{
    // One edit block makes the whole read a single undo step.
    m_cursor.beginEditBlock();
}

Document_Builder::~Document_Builder() { m_cursor.endEditBlock(); }

void Document_Builder::Insert(const QString &text, const QTextCharFormat &format)
{
    // Empty text returns before opening a pending paragraph, so an empty run adds no paragraph.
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

// The pending break is opened first, so "a\par\par b" gives "a", an empty paragraph, then "b".
void Document_Builder::End_Paragraph(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    Open_Pending_Paragraph();
    Format_Block(alignment, mark);
    m_break_pending = true;
    m_pending_mark = mark;
}

void Document_Builder::Finish(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    // When a \par came last, it already formatted this paragraph, and no new block is inserted.
    if (!m_break_pending)
        Format_Block(alignment, mark);
}

bool Document_Builder::Place(bool in_table, int columns)
{
    if (!in_table) {
        if (m_table)
            Leave_Table();
        return true;
    }
    if (columns <= 0)
        return false;
    if (!m_table) {
        // The table itself follows the paragraph a \par ended: no empty paragraph comes between.
        m_table = m_cursor.insertTable(1, columns, Table_Format());
        m_row = m_column = 0;
        m_row_open = true;
        m_break_pending = false;
        m_block_known = false;
        return true;
    }
    if (!m_row_open) {
        // A row only starts after End_Row closed the previous one. A different width returns false
        // and leaves the cursor where the last cell ended.
        if (columns != m_table->columns())
            return false;
        m_table->appendRows(1);
        ++m_row;
        m_column = 0;
        m_row_open = true;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        m_break_pending = false;
        m_block_known = false;
    }
    // With 3 columns, the third \cell makes m_column 3, so a fourth cell gets false.
    return m_column < m_table->columns();
}

void Document_Builder::End_Cell(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    if (!m_table || !m_row_open)
        return;
    Open_Pending_Paragraph();      // a \par before \cell leaves an empty last paragraph
    Format_Block(alignment, mark); // \cell ends the cell's last paragraph as \par would
    // After the last cell the cursor stays in that cell, because no further cell exists.
    if (++m_column < m_table->columns()) {
        m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
        m_block_known = false;
    }
}

void Document_Builder::End_Row(const QString &definition)
{
    if (!m_table || !m_row_open)
        return;
    QTextTableFormat format = m_table->format();
    QStringList rows = format.property(Row_Definitions_Property).toStringList();
    // The list is padded so index m_row exists; m_row 2 with an empty list gives three entries.
    while (rows.size() <= m_row)
        rows.append(QString());
    rows[m_row] = definition;
    format.setProperty(Row_Definitions_Property, rows);
    m_table->setFormat(format);
    m_row_open = false;
    // A \par between the last \cell and \row adds no paragraph.
    m_break_pending = false;
}

// What follows the table goes into the paragraph after it.
void Document_Builder::Leave_Table()
{
    // This moves from inside the last cell to the block after the table.
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_break_pending = false;
    m_block_known = false;
}

void Document_Builder::Open_Pending_Paragraph()
{
    if (!m_break_pending)
        return;
    // Most paragraphs keep the format of the one before: it is given at once, not set again.
    m_cursor.insertBlock(m_block, m_pending_mark);
    // The block takes the previous paragraph's format, and the pending mark becomes the current
    // mark.
    m_block_mark = m_pending_mark;
    m_block_known = true;
    m_break_pending = false;
}

// A paragraph's own format holds only its alignment.
void Document_Builder::Format_Block(Qt::Alignment alignment, const QTextCharFormat &mark)
{
    if (m_block_known && m_block.alignment() == alignment && m_block_mark == mark)
        return;
    // The format is rebuilt only when the alignment differs. It then holds nothing but the new
    // alignment.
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
