/*
 * Turns a QTextDocument into one RTF string in two passes. Collect_Tables first walks every block,
 * cells included, to number the fonts and colours its runs use. Only after that can Write_Tables
 * emit the font and colour tables and Format_Of map a run to those numbers, since a value never
 * collected gets number 0. Text then walks the root frame's top-level blocks and tables in order,
 * writing each as paragraphs. m_written and m_alignment hold what was last stated so that only
 * changes are written, and m_space_needed decides whether a plain character needs a delimiting
 * space after a control word.
 */
#include "platform/rtf/Rtf.h"

#include "platform/core/Codec.h"
#include "platform/rtf/Rtf_Format.h"
#include "platform/rtf/Rtf_Pictures.h"
#include "platform/rtf/Rtf_Text.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Rtf {

namespace {

enum class Alignment { Left, Center, Right, Justify };

// Justify is tested first, then centre, then right, so a mixed value such as AlignRight |
// AlignJustify gives Justify. Anything else, including left, gives Left.
Alignment Alignment_Of(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignJustify)
        return Alignment::Justify;
    if (alignment & Qt::AlignHCenter)
        return Alignment::Center;
    if (alignment & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

bool Is_Gbk(const std::string &bytes) { return bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0x81; }

// RTF sizes are in half points, so 10.5 points give 21. A font sized in pixels has no point size,
// so 16 pixels become 12 points and then 24. With no size at all the default is used, and every
// result is clamped to the range 1 through Max_Half_Points.
int Half_Points_Of(const QFont &font)
{
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 0.75; // 96 pixels to the inch
    if (points <= 0)
        return Default_Half_Points;
    return int(std::lround(std::clamp(points * 2, 1.0, double(Max_Half_Points))));
}

// The fonts or colours of a document, numbered from 0 in the order they first appear.
template <typename T>
class Numbering
{
public:
    // try_emplace inserts only a new value, numbered by the count so far. So Add("A"), Add("B"),
    // Add("A") numbers A as 0 and B as 1, and Values() stays free of duplicates, in first-seen
    // order.
    void Add(const T &value)
    {
        if (m_numbers.try_emplace(value, int(m_values.size())).second)
            m_values.push_back(value);
    }
    // A value that was never added gets 0, the same number as the first value.
    int Number_Of(const T &value) const
    {
        auto found = m_numbers.find(value);
        return found == m_numbers.end() ? 0 : found->second;
    }
    const std::vector<T> &Values() const { return m_values; }

private:
    std::map<T, int> m_numbers;
    std::vector<T> m_values;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }
    std::string Text();

private:
    template <typename Visit>
    void For_Each_Run(const QTextBlock &block, Visit visit) const;
    void Collect_Tables();
    QFont Font_Of(const QTextCharFormat &format) const;
    QString Family_Of(const QTextCharFormat &format) const;
    std::optional<QRgb> Color_Of(const QTextCharFormat &format) const;
    Char_Format Format_Of(const QTextCharFormat &format) const;
    void Write_Tables();
    void Write_Table(const QTextTable &table);
    void Write_Block(const QTextBlock &block, bool first);
    void Write_Runs(const QTextBlock &block);
    /** \pard and the alignment, when restate or when the alignment changed. */
    void Write_Alignment(Alignment alignment, bool restate);
    void Write_Format(const Char_Format &format);
    void Write_Switch(const char *word, const char *off_word, bool on, bool was_on);
    void Write_Text(const QString &text);
    void Write_Unicode(QChar unit);
    void Word(std::string_view word);
    void Word(std::string_view word, int parameter);
    void Literal(char c);

    const QTextDocument &m_document;
    Numbering<QString> m_fonts;
    Numbering<QRgb> m_colors;
    // This is empty until the first run, so Write_Format then states the full format.
    std::optional<Char_Format> m_written;
    Alignment m_alignment = Alignment::Left;
    // This is true after a control word, so Literal puts a space before the next plain character
    // rather than letting it join the word.
    bool m_space_needed = false;
    bool m_language_written = false;
    bool m_after_table = false; // the next paragraph states \pard, which ends the table's \intbl
    std::string m_out;
};

std::string Writer::Text()
{
    Collect_Tables();
    // The header opens the single outer group that the final "}" closes, and the font and colour
    // tables follow it before any text.
    m_out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052";
    Write_Tables();
    Word("viewkind4");
    Word("uc1");
    bool first = true;
    for (QTextFrame::iterator it = m_document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            Write_Table(*table);
        else if (!it.currentFrame())
            Write_Block(it.currentBlock(), first);
        // Only the very first item may restate \pard by position; after a table, m_after_table
        // makes the next paragraph restate it.
        first = false;
    }
    m_out += "}\r\n";
    return m_out;
}

// Calls visit(format, text) for each run of the block with text that a page keeps, and once for
// each picture (its format an image format, its text one object character); a block without any
// gives one call with its paragraph mark's format and no text.
template <typename Visit>
void Writer::For_Each_Run(const QTextBlock &block, Visit visit) const
{
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment fragment = it.fragment();
        // A picture fragment holds one object character per picture, so each picture is visited on
        // its own: a fragment of two images gives two calls.
        if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
            for (qsizetype i = 0; i < fragment.text().size(); ++i)
                visit(fragment.charFormat(), QString(QChar::ObjectReplacementCharacter));
            empty = false;
            continue;
        }
        // Runs whose text is empty after Clean_Text are dropped, so they neither add fonts nor
        // write a format.
        QString text = fragment.isValid() ? Clean_Text(fragment.text()) : QString();
        if (text.isEmpty())
            continue;
        visit(fragment.charFormat(), text);
        empty = false;
    }
    // The call with no text still lets Collect_Tables number the paragraph mark's font and lets
    // Write_Runs state its format, so an empty paragraph keeps its size.
    if (empty)
        visit(block.charFormat(), QString());
}

void Writer::Collect_Tables()
{
    // Walking the document from begin() also reaches blocks inside table cells, so fonts and
    // colours used only in a table are numbered as well.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        For_Each_Run(block, [this](const QTextCharFormat &format, const QString &) {
            m_fonts.Add(Family_Of(format));
            if (std::optional<QRgb> color = Color_Of(format))
                m_colors.Add(*color);
        });
    }
}

// resolve fills the properties the format leaves unset from the document's default font, so a run
// without its own family or size takes the default's.
QFont Writer::Font_Of(const QTextCharFormat &format) const { return format.font().resolve(m_document.defaultFont()); }

QString Writer::Family_Of(const QTextCharFormat &format) const { return Clean_Font_Name(Font_Of(format).family()); }

std::optional<QRgb> Writer::Color_Of(const QTextCharFormat &format) const
{
    // Only an explicitly set foreground with a brush counts as a colour. Any other run has no
    // colour and is written as \cf0, the automatic colour.
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return std::nullopt;
    return format.foreground().color().rgb();
}

Char_Format Writer::Format_Of(const QTextCharFormat &format) const
{
    QFont font = Font_Of(format);
    Char_Format run;
    run.font = m_fonts.Number_Of(Clean_Font_Name(font.family()));
    run.half_points = Half_Points_Of(font);
    // Weights above Medium count as bold, so DemiBold is bold and Medium is not.
    run.bold = font.weight() > QFont::Medium;
    run.italic = font.italic();
    run.underline = font.underline();
    run.strike = font.strikeOut();
    std::optional<QRgb> color = Color_Of(format);
    // Colour-table entry 0 is the empty automatic entry written by Write_Tables, so the colour
    // numbered 0 here is written as \cf1.
    run.color = color ? m_colors.Number_Of(*color) + 1 : 0;
    return run;
}

void Writer::Write_Tables()
{
    m_out += "{\\fonttbl";
    const std::vector<QString> &fonts = m_fonts.Values();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        m_out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 ";
        // The font word already ends with a space, so no second space is wanted before the name. A
        // name with characters beyond ASCII is written with the same escapes as body text.
        m_space_needed = false;
        Write_Text(fonts[i]);
        m_out += ";}";
    }
    m_out += "}\r\n";
    // With no colours every run has colour 0, so the table is left out.
    if (m_colors.Values().empty())
        return;
    // The lone ";" is entry 0, the automatic colour.
    m_out += "{\\colortbl ;";
    for (QRgb color : m_colors.Values()) {
        m_out += "\\red" + std::to_string(qRed(color)) + "\\green" + std::to_string(qGreen(color)) + "\\blue" +
                 std::to_string(qBlue(color)) + ";";
    }
    m_out += "}\r\n";
}

// Each row as its definition was read (or a plain one for a row made here), each paragraph of a
// cell marked \intbl, each cell ended by \cell and each row by \row.
void Writer::Write_Table(const QTextTable &table)
{
    QStringList definitions = table.format().property(Row_Definitions_Property).toStringList();
    for (int row = 0; row < table.rows(); ++row) {
        QString definition = row < definitions.size() ? definitions[row] : QString();
        // A stored definition is used only if it starts with \trowd and has one \cellx per column.
        // Otherwise a plain one is built with cells 1800 twips apart, so three columns give
        // \trowd\cellx1800\cellx3600\cellx5400.
        if (!definition.startsWith(QStringLiteral("\\trowd")) ||
            definition.count(QStringLiteral("\\cellx")) != table.columns()) {
            definition = QStringLiteral("\\trowd");
            for (int column = 1; column <= table.columns(); ++column)
                definition += QStringLiteral("\\cellx") + QString::number(column * 1800);
        }
        m_out += definition.toStdString();
        // The definition ends in a control word or its number, so a following plain character
        // needs a space.
        m_space_needed = true;
        for (int column = 0; column < table.columns(); ++column) {
            QTextTableCell cell = table.cellAt(row, column);
            bool first_paragraph = true;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    continue; // a table in a cell is never made by the reader
                if (!first_paragraph)
                    Word("par");
                // Every paragraph of a cell restates \pard, which clears the paragraph properties,
                // so \intbl must come after it each time.
                Write_Alignment(Alignment_Of(it.currentBlock().blockFormat().alignment()), true);
                Word("intbl");
                Write_Runs(it.currentBlock());
                first_paragraph = false;
            }
            Word("cell");
        }
        Word("row");
        m_out += "\r\n";
        m_space_needed = false;
    }
    // The last paragraph's \intbl stays in force past \row, so the next top-level paragraph must
    // restate \pard to leave the table.
    m_after_table = true;
}

void Writer::Write_Block(const QTextBlock &block, bool first)
{
    // std::exchange clears m_after_table as it reads it, so only the first paragraph after a table
    // restates \pard. When first is true, the flag is not read.
    Write_Alignment(Alignment_Of(block.blockFormat().alignment()), first || std::exchange(m_after_table, false));
    Write_Runs(block);
    Word("par");
    m_out += "\r\n";
    m_space_needed = false;
}

void Writer::Write_Runs(const QTextBlock &block)
{
    For_Each_Run(block, [this](const QTextCharFormat &format, const QString &text) {
        Write_Format(Format_Of(format));
        if (format.isImageFormat()) {
            m_out += Picture_Text(format.toImageFormat(), m_document);
            // The next plain character gets no delimiting space after the picture's text.
            m_space_needed = false;
        } else {
            Write_Text(text);
        }
    });
}

void Writer::Write_Alignment(Alignment alignment, bool restate)
{
    // When not restating and the alignment is unchanged, the paragraph keeps the properties
    // already in force.
    if (!restate && alignment == m_alignment)
        return;
    // After \pard the alignment is left, so Left writes no word of its own.
    Word("pard");
    if (alignment == Alignment::Center)
        Word("qc");
    else if (alignment == Alignment::Right)
        Word("qr");
    else if (alignment == Alignment::Justify)
        Word("qj");
    // The language word is written only at the first \pard of the document.
    if (!std::exchange(m_language_written, true))
        Word("lang2052");
    m_alignment = alignment;
}

// Writes what changed since the last run; the first run states font and size.
void Writer::Write_Format(const Char_Format &format)
{
    // A font and size of -1 match no real run, so the first run always states \f and \fs. The
    // switches and colour are written only where they differ from the sentinel's other fields.
    // Character properties carry across \pard, so m_written is not reset between paragraphs.
    const Char_Format before = m_written.value_or(Char_Format {-1, -1});
    if (format.font != before.font)
        Word("f", format.font);
    if (format.half_points != before.half_points)
        Word("fs", format.half_points);
    Write_Switch("b", "b0", format.bold, before.bold);
    Write_Switch("i", "i0", format.italic, before.italic);
    Write_Switch("ul", "ulnone", format.underline, before.underline);
    Write_Switch("strike", "strike0", format.strike, before.strike);
    if (format.color != before.color)
        Word("cf", format.color);
    m_written = format;
}

void Writer::Write_Switch(const char *word, const char *off_word, bool on, bool was_on)
{
    // Bold turning on writes \b and turning off writes \b0; nothing is written when it stays the
    // same.
    if (on != was_on)
        Word(on ? word : off_word);
}

void Writer::Write_Text(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\t') {
            Word("tab");
        } else if (c == QChar::LineSeparator) {
            Word("line");
        } else if (c.unicode() < 0x80) {
            Literal(char(c.unicode()));
        } else if (c.isSurrogate()) {
            Write_Unicode(c); // outside GBK in any case
        } else if (std::string bytes = Codec::From_Unicode(QString(c)); Is_Gbk(bytes)) {
            // Each byte becomes a \'hh escape in lower-case hex, so bytes 0xB0 0xA1 give \'b0\'a1.
            // These escapes end themselves, so no space is needed after them.
            static const char hex[] = "0123456789abcdef";
            for (unsigned char byte : bytes)
                m_out += {'\\', '\'', hex[byte >> 4], hex[byte & 15]};
            m_space_needed = false;
        } else {
            Write_Unicode(c);
        }
    }
}

void Writer::Write_Unicode(QChar unit)
{
    Word("u", int(static_cast<int16_t>(unit.unicode())));
    m_out += '?';
    m_space_needed = false;
}

void Writer::Word(std::string_view word)
{
    m_out += '\\';
    m_out += word;
    m_space_needed = true;
}

void Writer::Word(std::string_view word, int parameter)
{
    Word(word);
    // The parameter follows the word directly, and a minus sign for a negative value is part of
    // it.
    m_out += std::to_string(parameter);
}

void Writer::Literal(char c)
{
    // An escaped character starts with a backslash, which already ends the previous word, so it
    // never needs the space. Any other character after a word gets one, so "\b" followed by "x" is
    // written "\b x".
    if (c == '\\' || c == '{' || c == '}') {
        m_out += '\\';
    } else if (m_space_needed) {
        m_out += ' ';
    }
    m_out += c;
    m_space_needed = false;
}

} // namespace

std::string Write(const QTextDocument &document) { return Writer(document).Text(); }

} // namespace Rtf
