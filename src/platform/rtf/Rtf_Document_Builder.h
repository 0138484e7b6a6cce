#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextTable>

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

    /**
     * Puts what comes next in a table's cell (a table of the given columns, begun or continued)
     * or after the table; false when it does not fit the table (more cells than columns, rows of
     * another width), and it then goes where the last cell ended.
     */
    bool Place(bool in_table, int columns);
    /** \cell: ends the cell's paragraph (as End_Paragraph); what follows goes into the next cell. */
    void End_Cell(Qt::Alignment alignment, const QTextCharFormat &mark);
    /** \row: the row ends; definition is its row's words (\trowd ... \cellxN) as read. */
    void End_Row(const QString &definition);

private:
    void Open_Pending_Paragraph();
    void Format_Block(Qt::Alignment alignment, const QTextCharFormat &mark);

    void Leave_Table();

    QTextCursor m_cursor;
    QTextTable *m_table = nullptr;
    int m_row = 0, m_column = 0;
    bool m_row_open = false;
    bool m_break_pending = false;
    QTextCharFormat m_pending_mark;
    /** The current paragraph's format and mark, once known (the first one's is the document's). */
    QTextBlockFormat m_block;
    QTextCharFormat m_block_mark;
    bool m_block_known = false;
};

} // namespace Rtf
