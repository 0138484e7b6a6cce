#include "platform/rtf/Rtf.h"

#include "platform/core/Codec.h"
#include "platform/rtf/Rtf_Document_Builder.h"
#include "platform/rtf/Rtf_Pictures.h"
#include "platform/rtf/Rtf_Text.h"
#include "platform/rtf/Rtf_Walker.h"

#include <QColor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace Rtf {

namespace {

constexpr std::array<std::string_view, 17> Underline_Words {
    "ul",    "uld",      "uldash",    "uldashd",    "uldashdd",  "uldb",       "ulhwave", "ulldash", "ulth",
    "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N> &words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool Switch_Value(const Token &token) { return !token.has_parameter || token.parameter != 0; }

// Builds the document from the text, in runs of one character format.
class Reader final : public Walker<Reader>
{
public:
    static constexpr bool Keeps_Pictures = true;

    explicit Reader(QTextDocument &document)
        : m_document(document)
        , m_builder(document)
    {
    }
    /** Builds the document; the kinds of content passed over (Unkept flags). */
    unsigned Run(std::string_view rtf);

private:
    friend class Walker<Reader>;
    bool Format_Word(const Token &token);
    void Add_Char(QChar c);
    std::string &Text_Bytes();
    void End_Paragraph();
    void Add_Picture(const Picture &picture);
    bool Character_Word(const Token &token);
    bool Paragraph_Word(const Token &token);
    bool Table_Word(const Token &token);
    void Place();
    void Start_Run();
    void Flush_Run();
    const QTextCharFormat &Format_Of(const Char_Format &chars);
    QTextCharFormat Make_Format(const Char_Format &chars) const;

    QTextDocument &m_document;
    Document_Builder m_builder;
    int m_pictures = 0;
    QString m_row_definition; // the words of the last \trowd
    int m_columns = 0;        // its \cellx
    // The formats made so far: one object for each, which the document takes without comparing
    // it property by property again. Bounded, as a hostile text can ask for any number.
    std::vector<std::pair<Char_Format, QTextCharFormat>> m_formats;
    Char_Format m_run_chars;
    std::string m_run_bytes;
    QString m_run_text;
};

unsigned Reader::Run(std::string_view rtf)
{
    Walk(rtf);
    Flush_Run();
    Group_State last = Final_State();
    m_builder.Finish(last.alignment, Format_Of(last.chars));
    return Unkept_Content();
}

bool Reader::Format_Word(const Token &token)
{
    return Character_Word(token) || Paragraph_Word(token) || Table_Word(token);
}

// Row definitions are kept word for word; \cell and \row end a cell and a row; nested tables
// are not kept.
bool Reader::Table_Word(const Token &token)
{
    std::string_view word = token.word;
    if (word == "trowd") {
        m_row_definition = QStringLiteral("\\trowd");
        m_columns = 0;
    } else if (word == "cellx" || word.starts_with("tr") || word.starts_with("cl") || word.starts_with("brdr") ||
               word == "brsp") {
        m_row_definition += QString::fromLatin1("\\") + QString::fromLatin1(word.data(), word.size()) +
                            (token.has_parameter ? QString::number(token.parameter) : QString());
        if (word == "cellx")
            ++m_columns;
    } else if (word == "intbl") {
        Flush_Run(); // what came before is not in the table
        State().in_table = true;
    } else if (word == "cell") {
        Flush_Run();
        if (!State().in_table)
            Note_Unkept(Unkept_Table);
        Place();
        m_builder.End_Cell(State().alignment, Format_Of(State().chars));
    } else if (word == "row") {
        Flush_Run();
        m_builder.End_Row(m_row_definition);
    } else if (word == "itap" || word == "nestcell" || word == "nestrow") {
        if (word != "itap" || token.parameter > 1)
            Note_Unkept(Unkept_Table);
    } else {
        return false;
    }
    return true;
}

// Whatever comes next goes into the table's cell or after the table.
void Reader::Place()
{
    if (!m_builder.Place(State().in_table, m_columns))
        Note_Unkept(Unkept_Table);
}

bool Reader::Character_Word(const Token &token)
{
    Char_Format &chars = State().chars;
    std::string_view word = token.word;
    if (word == "plain") {
        chars = Char_Format();
        chars.font = Default_Font();
    } else if (word == "f") {
        chars.font = token.parameter;
    } else if (word == "fs") {
        if (token.parameter > 0)
            chars.half_points = std::min(token.parameter, Max_Half_Points);
    } else if (word == "b") {
        chars.bold = Switch_Value(token);
    } else if (word == "i") {
        chars.italic = Switch_Value(token);
    } else if (word == "strike" || word == "striked") {
        chars.strike = Switch_Value(token);
    } else if (Contains(Underline_Words, word)) {
        chars.underline = Switch_Value(token);
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "cf") {
        chars.color = token.parameter;
    } else {
        return false;
    }
    return true;
}

bool Reader::Paragraph_Word(const Token &token)
{
    Qt::Alignment &alignment = State().alignment;
    std::string_view word = token.word;
    if (word == "pard") {
        Flush_Run(); // what came before may be in a table
        alignment = Qt::AlignLeft;
        State().in_table = false;
    } else if (word == "ql")
        alignment = Qt::AlignLeft;
    else if (word == "qc")
        alignment = Qt::AlignHCenter;
    else if (word == "qr")
        alignment = Qt::AlignRight;
    else if (word == "qj")
        alignment = Qt::AlignJustify;
    else
        return false;
    return true;
}

// Text gathers in a run of one character format; bytes wait for the next character so that
// the two bytes of a GBK character decode together.
std::string &Reader::Text_Bytes()
{
    Start_Run();
    return m_run_bytes;
}

void Reader::Add_Char(QChar c)
{
    Start_Run();
    m_run_text += Decode(m_run_bytes, m_run_chars.font);
    m_run_bytes.clear();
    m_run_text += c;
}

void Reader::Start_Run()
{
    if (State().chars == m_run_chars)
        return;
    Flush_Run();
    m_run_chars = State().chars;
}

void Reader::Flush_Run()
{
    m_run_text += Decode(m_run_bytes, m_run_chars.font);
    m_run_bytes.clear();
    QString text = Clean_Text(m_run_text);
    m_run_text.clear();
    if (text.isEmpty())
        return;
    Place();
    m_builder.Insert(text, Format_Of(m_run_chars));
}

void Reader::End_Paragraph()
{
    Flush_Run();
    Place();
    m_builder.End_Paragraph(State().alignment, Format_Of(State().chars));
}

// A picture the editor cannot show and write back is passed over, and said to be.
void Reader::Add_Picture(const Picture &picture)
{
    std::optional<QTextImageFormat> format = Picture_Format(picture, m_document, ++m_pictures);
    if (!format)
        return Note_Unkept(Unkept_Picture);
    Flush_Run();
    Place();
    m_builder.Insert_Image(*format);
}

const QTextCharFormat &Reader::Format_Of(const Char_Format &chars)
{
    for (const auto &[made_for, format] : m_formats)
        if (made_for == chars)
            return format;
    if (m_formats.size() >= 64)
        m_formats.clear();
    m_formats.emplace_back(chars, Make_Format(chars));
    return m_formats.back().second;
}

QTextCharFormat Reader::Make_Format(const Char_Format &chars) const
{
    QTextCharFormat format;
    QString family = Fonts().Name_Of(chars.font);
    if (family.isEmpty())
        family = Fonts().Name_Of(Default_Font());
    if (!family.isEmpty())
        format.setFontFamilies(QStringList {family});
    format.setFontPointSize(chars.half_points / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    if (std::optional<QColor> color = Colors().Color_Of(chars.color))
        format.setForeground(*color);
    return format;
}

} // namespace

bool Read(std::string_view rtf, QTextDocument &document, unsigned *unkept)
{
    bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    bool is_rtf = Is_Rtf(rtf);
    unsigned passed_over = 0;
    if (is_rtf)
        passed_over = Reader(document).Run(rtf);
    else
        document.setPlainText(Codec::To_Unicode(rtf));
    if (unkept)
        *unkept = passed_over;
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return is_rtf;
}

} // namespace Rtf
