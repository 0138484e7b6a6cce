/*
 * Tests the page reader Rtf::Read and the writer Rtf::Write against QTextDocument. Describe
 * flattens a document into one line of alignments, formats and text, so whole pages can be
 * compared as strings; Format, Add_Block and Make_Formatted_Page build documents the way editing
 * leaves them. Most tests read, describe, write and read again, expecting the same description and
 * the same bytes from a second write. Others cover text that is not RTF, broken input, large font
 * tables, pictures and tables, where an optional third argument of Read reports what was not kept.
 */
#include "platform/rtf/Rtf.h"

#include "../support/Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/rtf/Rtf_Words.h"

#include <QBuffer>
#include <QImage>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The page of a new diary day: one paragraph that begins with a tab, 宋体 at 9 points.
const std::string Template = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil"
                             "\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                             "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18\\tab\\par\r\n"
                             "}\r\n";

// A font table for the cases below: f0 宋体 (GBK), f1 Arial (Western), f2 细明体 (Big5).
const std::string Head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                         "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern\\fcharset136 \\'b2\\'d3\\'a9\\'fa\\'c5\\'e9;}}"
                         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green202\\blue202;}";

// Resolves the font against the document default so that unset properties show the default. A
// weight above Medium counts as bold, and a colour appears only when it is set explicitly, so an
// unset colour and explicit black describe differently.
std::string Describe_Format(const QTextDocument &document, const QTextCharFormat &format)
{
    QFont font = format.font().resolve(document.defaultFont());
    QString text = "<" + font.family() + "/" + QString::number(font.pointSizeF());
    if (font.weight() > QFont::Medium)
        text += "/b";
    if (font.italic())
        text += "/i";
    if (font.underline())
        text += "/u";
    if (font.strikeOut())
        text += "/s";
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        text += "/" + format.foreground().color().name();
    return (text + ">").toStdString();
}

// Centre is tested before right, so an alignment with both flags reports [C]; anything without
// these flags is [L].
std::string Describe_Alignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "[C]";
    if (alignment & Qt::AlignRight)
        return "[R]";
    if (alignment & Qt::AlignJustify)
        return "[J]";
    return "[L]";
}

// The whole content as one line: paragraphs joined by "|", each run after its format;
// an empty paragraph shows the format of its paragraph mark.
std::string Describe(const QTextDocument &document)
{
    std::string text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += "|";
        text += Describe_Alignment(block.blockFormat().alignment());
        // A format is printed only when it differs from the previous fragment's, so adjacent
        // fragments with equal descriptions read as one run.
        std::string last_format;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            std::string format = Describe_Format(document, it.fragment().charFormat());
            if (format != last_format)
                text += format;
            last_format = format;
            text += it.fragment().text().toStdString();
        }
        // An empty paragraph has no fragments, so the format of its paragraph mark is appended in
        // their place.
        if (block.text().isEmpty())
            text += Describe_Format(document, block.charFormat());
    }
    return text;
}

std::string Read_And_Describe(const std::string &rtf)
{
    QTextDocument document;
    // EXPECT rather than ASSERT, so a failed read still returns a description to compare.
    EXPECT_TRUE(Rtf::Read(rtf, document));
    return Describe(document);
}

// effects is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out; for example, 1 | 8 is bold
// with strike-out. An invalid color leaves the foreground unset.
QTextCharFormat Format(const char *family, double points, int effects = 0, QColor color = {})
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(family)});
    format.setFontPointSize(points);
    format.setFontWeight(effects & 1 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(effects & 2);
    format.setFontUnderline(effects & 4);
    format.setFontStrikeOut(effects & 8);
    if (color.isValid())
        format.setForeground(color);
    return format;
}

// A new document already holds one empty block, so the first call formats that block instead of
// inserting a second one; later calls insert a new block.
void Add_Block(QTextCursor &cursor, Qt::Alignment alignment)
{
    QTextBlockFormat block;
    block.setAlignment(alignment);
    if (cursor.position() == 0 && cursor.block().text().isEmpty())
        cursor.setBlockFormat(block);
    else
        cursor.insertBlock(block);
}

// A page as the editing tools leave it: several fonts, sizes, effects, swatch colours and
// alignments, with text inside and outside GBK and characters that RTF must escape.
void Make_Formatted_Page(QTextDocument &document)
{
    QTextCursor cursor(&document);
    Add_Block(cursor, Qt::AlignHCenter);
    cursor.insertText(QString::fromUtf8("今天的日记"), Format("宋体", 16, 1, QColor(255, 0, 0)));
    cursor.insertText(" Hello, world", Format("Arial", 10.5, 2 | 4));
    Add_Block(cursor, Qt::AlignRight);
    cursor.insertText(QString::fromUtf8("删除线加粗"), Format("黑体", 12, 1 | 8, QColor(0, 202, 202)));
    cursor.insertText(QString::fromUtf8("\t€ café ü 😀 ㈠ \\{braces} ;-1"), Format("微软雅黑", 9, 1 | 2 | 4 | 8));
    // LineSeparator breaks the line within the paragraph, the same character the reader makes from
    // \line.
    cursor.insertText(QString(QChar::LineSeparator) + "second line", Format("Arial", 72, 0, QColor(144, 0, 255)));
    Add_Block(cursor, Qt::AlignLeft);
    // This paragraph stays empty; only its mark carries the 36-point underlined format, which the
    // round trip must keep.
    cursor.setBlockCharFormat(Format("宋体", 36, 4));
    Add_Block(cursor, Qt::AlignLeft);
    cursor.insertText(QString::fromUtf8("最后一段"), Format("宋体", 9));
}

// True when every byte is 7-bit, so the written file needs no particular encoding to be stored.
bool Is_Ascii(const std::string &text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

TEST(Rtf, TemplateReadsAsOneTabbedParagraphAndWritesBackUnchanged)
{
    // Pins the template's length so that any edit to the constant is noticed. Bytes after the
    // closing brace ("1", "5") must be ignored, and writing must reproduce the template exactly.
    ASSERT_EQ(Template.size(), 155u);
    for (const std::string &file : {Template, Template + "1", Template + "5"}) {
        QTextDocument document;
        ASSERT_TRUE(Rtf::Read(file, document));
        EXPECT_EQ(document.blockCount(), 1);
        EXPECT_EQ(Describe(document), "[L]<宋体/9>\t");
        EXPECT_EQ(Rtf::Write(document), Template);
    }
}

TEST(Rtf, FormattedPageSurvivesARoundTrip)
{
    QTextDocument page;
    Make_Formatted_Page(page);
    std::string written = Rtf::Write(page);
    EXPECT_TRUE(Is_Ascii(written));
    EXPECT_TRUE(written.starts_with("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(written.ends_with("}\r\n"));
    EXPECT_NE(written.find("\\'bd\\'f1\\'cc\\'ec"), std::string::npos) << "今天 as GBK escapes";
    EXPECT_NE(written.find("\\u-10179?\\u-8704?"), std::string::npos) << "the emoji as \\u with fallback";

    QTextDocument read;
    ASSERT_TRUE(Rtf::Read(written, read));
    EXPECT_EQ(Describe(read), Describe(page));
    // Four paragraphs: centred, right-aligned, the empty one and the last.
    EXPECT_EQ(read.blockCount(), 4);
    // A page that is only read and saved again keeps its bytes.
    EXPECT_EQ(Rtf::Write(read), written);
}

TEST(Rtf, EmptyPageRoundTrip)
{
    QTextDocument page;
    // Even a page with no text must keep its paragraph mark's font through a write and a read.
    QTextCursor(&page).setBlockCharFormat(Format("宋体", 9));
    QTextDocument read;
    ASSERT_TRUE(Rtf::Read(Rtf::Write(page), read));
    EXPECT_EQ(read.blockCount(), 1);
    EXPECT_EQ(Describe(read), "[L]<宋体/9>");
}

// Sizes the editor can hold but RTF cannot: pixel sizes (pasted web text) and sizes out of range.
TEST(Rtf, WritesEverySizeInHalfPoints)
{
    // Each case sets a size and names the \fs text expected, where \fs counts half points. For
    // example, 16 pixels must come out as \fs24 (12 points), 5000 points as \fs3276, and 0.1 point
    // as \fs1.
    struct Size_Case
    {
        void (*set)(QTextCharFormat &);
        const char *written;
    };
    const Size_Case cases[] = {
        {[](QTextCharFormat &f) { f.setProperty(QTextFormat::FontPixelSize, 16); }, "\\fs24 x"},
        {[](QTextCharFormat &f) { f.setFontPointSize(5000); }, "\\fs3276 x"},
        {[](QTextCharFormat &f) { f.setFontPointSize(0.1); }, "\\fs1 x"},
    };
    for (const Size_Case &c : cases) {
        QTextDocument page;
        QTextCharFormat format = Format("宋体", 12);
        // Format() set a point size; it is cleared here so that only the property under test
        // decides the size.
        format.clearProperty(QTextFormat::FontPointSize);
        c.set(format);
        QTextCursor(&page).insertText("x", format);
        EXPECT_NE(Rtf::Write(page).find(c.written), std::string::npos) << c.written;
    }
}

// One reading case. Head supplies the font and colour tables, so \f and \cf indices refer to those
// entries.
struct Read_Case
{
    const char *name;
    std::string body;   // after Head, up to and including the closing brace
    const char *expect; // Describe() of the document read
};

TEST(Rtf, ReadsTheFormattingOfOtherWriters)
{
    const Read_Case cases[] = {
        {"gbk escapes", "\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4}", "[L]<宋体/9>中文"},
        {"gbk bytes unescaped", "\\f0 " + G("中文") + "}", "[L]<宋体/12>中文"},
        {"unicode with fallback", "\\u20013?\\u25991?}", "[L]<宋体/12>中文"},
        {"uc2 skips an escaped pair", "{\\uc2\\u20013\\'d6\\'d0}x}", "[L]<宋体/12>中x"},
        {"uc0 skips nothing", "\\uc0\\u20013 A}", "[L]<宋体/12>中A"},
        {"negative unicode", "\\u-24691?}", "[L]<宋体/12>龍"},
        {"surrogate pair", "\\u-10179?\\u-8704?}", "[L]<宋体/12>😀"},
        {"fallback ends at a brace", "{\\uc3\\u20013 ab}c}", "[L]<宋体/12>中c"},
        {"western font", "\\f1 caf\\'e9}", "[L]<Arial/12>café"},
        {"big5 font", "\\f2 \\'a4\\'a4}", "[L]<細明體/12>中"},
        {"unknown font is the default font", "\\f7 a\\f1 b}", "[L]<宋体/12>a<Arial/12>b"},
        {"half points", "\\fs21 a}", "[L]<宋体/10.5>a"},
        {"effects on and off", "\\b a\\b0 b\\i c\\i0\\ul d\\ul0 e\\ulw f\\ulnone\\strike g\\strike0 h}",
         "[L]<宋体/12/b>a<宋体/12>b<宋体/12/i>c<宋体/12/u>d<宋体/12>e<宋体/12/u>f<宋体/12/s>g<宋体/12>h"},
        {"colours", "\\cf1 r\\cf2 c\\cf0 d\\cf9 e}", "[L]<宋体/12/#ff0000>r<宋体/12/#00caca>c<宋体/12>de"},
        {"colour table without the default entry", "{\\colortbl\\red0\\green128\\blue0;}x\\cf1 y}",
         "[L]<宋体/12/#008000>x<宋体/12>y"},
        {"alignments", "\\qc a\\par\\pard\\qr b\\par\\pard c\\par\\ql\\qc d}",
         "[C]<宋体/12>a|[R]<宋体/12>b|[L]<宋体/12>c|[C]<宋体/12>d"},
        {"closing par adds no paragraph", "a\\par}", "[L]<宋体/12>a"},
        {"empty paragraphs stay", "a\\par\\fs36\\par}", "[L]<宋体/12>a|[L]<宋体/18>"},
        {"tab and line", "a\\tab b\\line c}", "[L]<宋体/12>a\tb\u2028c"},
        {"line ends are no text", "a\r\nb\\\r\nc}", "[L]<宋体/12>ab|[L]<宋体/12>c"},
        {"escaped characters", "\\{\\}\\\\ x}", "[L]<宋体/12>{}\\ x"},
        {"unknown control words", "\\foo12 a\\bar b\\pnlvlblt c}", "[L]<宋体/12>abc"},
        {"ignorable groups", "{\\*\\generator Example Writer 1.0;}a{\\*\\unknown {x}y}b}", "[L]<宋体/12>ab"},
        {"known non-text groups", "{\\info{\\title T}}a{\\stylesheet{\\s0 Normal;}}b}", "[L]<宋体/12>ab"},
        {"binary data", "{\\pict\\bin5 }}}{{}a}", "[L]<宋体/12>a"},
        {"groups restore formatting", "{\\b\\f1 a}b}", "[L]<Arial/12/b>a<宋体/12>b"},
        {"plain", "\\b\\i\\fs30\\f1 a\\plain b}", "[L]<Arial/15/b/i>a<宋体/12>b"},
        {"after the closing brace", "a}1{\\b x}\\par y", "[L]<宋体/12>a"},
    };
    for (const Read_Case &c : cases)
        EXPECT_EQ(Read_And_Describe(Head + c.body), c.expect) << c.name;
}

// Input that is not RTF makes Read return false but still fills the document as plain text, with
// CRLF turned into a newline; empty input returns false and leaves the document empty.
TEST(Rtf, TextThatIsNotRtfReadsAsPlainText)
{
    QTextDocument document;
    EXPECT_FALSE(Rtf::Read(G("日记\r\nsecond"), document));
    EXPECT_EQ(document.toPlainText().toStdString(), "日记\nsecond");
    EXPECT_FALSE(Rtf::Read("", document));
    EXPECT_TRUE(document.isEmpty());
}

// Broken and hostile input reads what it can, quickly and within bounded memory.
TEST(Rtf, BadInputReadsWithoutHarm)
{
    const std::string deep(200000, '{');
    const std::string cases[] = {
        Head + "\\b abc",                                         // cut short
        "{\\rtf1" + deep + "a" + std::string(200000, '}') + "b}", // nesting far beyond any page
        "{\\rtf1" + deep,
        Head + "\\fs99999999999999999999 a\\u99999999999 b\\u-99999999999 c\\f-5 d\\cf-3 e}",
        Head + "\\uc2147483647\\u65 abc}",
        Head + "{\\pict\\bin99999999999999}",
        Head + "\\bin-5 x\\'4",
        Head + "\\'",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\u-1?\\'}{\\f1;}{\\f2\\fcharset99999999 x",
        "{\\rtf1{\\colortbl\\red999\\green-1\\blue;;;;}\\cf3 x\\cf2147483647 y}",
    };
    for (const std::string &rtf : cases) {
        QTextDocument document;
        EXPECT_TRUE(Rtf::Read(rtf, document));
        QTextDocument again;
        EXPECT_TRUE(Rtf::Read(Rtf::Write(document), again));
    }
    // The truncated case keeps its text and its bold even though the group never closes.
    QTextDocument document;
    ASSERT_TRUE(Rtf::Read(Head + "\\b abc", document));
    EXPECT_EQ(Describe(document), "[L]<宋体/12/b>abc");
}

// Every distinct font makes each later run slower to add, so a table of thousands is cut.
TEST(Rtf, FontTableKeepsTheFirstFontsOnly)
{
    // With 5000 fonts, \f255 still resolves, but \f256 and later fall back to font 0, so b and c
    // share one run.
    std::string fonts;
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + std::to_string(i) + " Font" + std::to_string(i) + ";}";
    QTextDocument document;
    ASSERT_TRUE(Rtf::Read("{\\rtf1\\deff0{\\fonttbl" + fonts + "}\\f255 a\\f256 b\\f4999 c}", document));
    EXPECT_EQ(Describe(document), "[L]<Font255/12>a<Font0/12>bc");
}

// Each hand-written file of the fuzz corpus reads, and its rendering is stable.
TEST(Rtf, CorpusFilesReadAndRenderStably)
{
    const auto folder = std::filesystem::path(Source_Directory()) / "tests/platform/rtf/rtf_corpus";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string rtf = Files::Read_File(Files::From_Native(entry.path()));
        QTextDocument document;
        EXPECT_TRUE(Rtf::Read(rtf, document)) << entry.path();
        // Every corpus file must yield some text, so an empty read cannot pass unnoticed.
        EXPECT_FALSE(document.toPlainText().isEmpty()) << entry.path();
        std::string written = Rtf::Write(document);
        QTextDocument again;
        ASSERT_TRUE(Rtf::Read(written, again));
        EXPECT_EQ(Describe(again), Describe(document)) << entry.path();
        EXPECT_EQ(Rtf::Write(again), written) << entry.path();
        ++files;
    }
    // At least four files must be read, so an empty or missing corpus folder cannot pass silently.
    EXPECT_GE(files, 4);
}

} // namespace

namespace {

// The bytes of a small picture in the given format ("BMP" without its 14-byte file header: a DIB).
QByteArray Picture_Bytes(const char *format)
{
    // A 5 by 3 image with one blue pixel, so that a pixel lost or misplaced in decoding would
    // show; it is saved into memory through a QBuffer.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    image.setPixel(1, 1, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, std::string_view(format) == "DIB" ? "BMP" : format);
    return std::string_view(format) == "DIB" ? bytes.mid(14) : bytes;
}

} // namespace

// PNG, JPEG and DIB pictures show in the page and go back to the file byte for byte with their
// size words, wherever they stand and however the data was written; other pictures, damaged ones
// and ones larger than a page shows are not kept, and said to be.
TEST(Rtf, PicturesShowAndGoBackAsTheyWere)
{
    // kind is the RTF picture keyword. binary puts raw bytes after \bin instead of hex. shape
    // wraps the picture in \shppict, with a \nonshppict alternative that must be skipped.
    struct Case
    {
        const char *label;
        const char *kind;
        QByteArray data;
        bool binary, shape;
    };
    const Case kept[] = {
        {"png", "pngblip", Picture_Bytes("PNG"), false, false},
        {"jpeg in a shape", "jpegblip", Picture_Bytes("JPEG"), false, true},
        {"dib", "dibitmap0", Picture_Bytes("DIB"), false, false},
        {"png as binary", "pngblip", Picture_Bytes("PNG"), true, false},
    };
    for (const Case &c : kept) {
        SCOPED_TRACE(c.label);
        // Size words of 5 by 3 pixels and a goal of 75 by 45 twips, which the writer must
        // reproduce exactly.
        std::string words = "\\picw5\\pich3\\picwgoal75\\pichgoal45";
        std::string data = c.binary ? "\\bin" + std::to_string(c.data.size()) + " " + c.data.toStdString()
                                    : " " + c.data.toHex().toStdString();
        std::string picture = "{\\pict\\" + std::string(c.kind) + words + data + "}";
        if (c.shape)
            picture = "{\\*\\shppict" + picture + "}{\\nonshppict{\\pict\\wmetafile8 0100}}";
        QTextDocument document;
        // Starts at 99 so the check proves that Read set it to 0.
        unsigned unkept = 99;
        ASSERT_TRUE(Rtf::Read(Head + "before" + picture + "after\\par}", document, &unkept));
        EXPECT_EQ(unkept, 0u);
        // The picture stands as one object replacement character between the two words.
        EXPECT_EQ(document.toPlainText(), QStringLiteral("before\uFFFCafter"));
        QTextCursor at(&document);
        // "before" has six characters, so position 7 sits just after the picture and the cursor's
        // character format is the image's.
        at.setPosition(7);
        ASSERT_TRUE(at.charFormat().isImageFormat());
        QTextImageFormat image = at.charFormat().toImageFormat();
        EXPECT_EQ(image.width(), 5.0);
        EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>().size(),
                  QSize(5, 3));

        std::string written = Rtf::Write(document);
        std::string kind(c.kind);
        // The writer drops the 0 from dibitmap and starts the data on a new line. The data is
        // written as hex even when it was read from \bin, which the hex collection below relies
        // on.
        std::string expected = "{\\pict\\" + (kind == "dibitmap0" ? std::string("dibitmap") : kind) + words + "\r\n";
        EXPECT_NE(written.find(expected), std::string::npos) << written;
        std::string hex;
        // Collects the hex digits up to the closing brace, skipping the line breaks the writer
        // inserts.
        for (std::size_t at = written.find(expected) + expected.size(); written[at] != '}'; ++at)
            if (written[at] != '\r' && written[at] != '\n')
                hex += written[at];
        EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(hex)), c.data);
        QTextDocument again;
        ASSERT_TRUE(Rtf::Read(written, again, &unkept));
        EXPECT_EQ(unkept, 0u);
        EXPECT_EQ(Rtf::Write(again), written);
    }

    QByteArray huge = Picture_Bytes("PNG"); // the header says 100000 x 100000
    // Overwrites the eight bytes holding the width and height in the PNG header.
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    // Unsupported kinds, damaged data, an oversized picture and a picture with no kind are each
    // dropped without leaving a placeholder, and Read reports Unkept_Picture.
    const std::pair<const char *, std::string> not_kept[] = {
        {"metafile", "{\\pict\\wmetafile8\\picw5\\pich3 0100090000}"},
        {"enhanced metafile", "{\\pict\\emfblip 01000000}"},
        {"damaged png", "{\\pict\\pngblip 89504e470d0a1a0a0000}"},
        {"larger than a page shows", "{\\pict\\pngblip " + huge.toHex().toStdString() + "}"},
        {"no kind", "{\\pict 89504e47}"},
    };
    for (const auto &[label, picture] : not_kept) {
        QTextDocument document;
        // Starts at 0 so that only Read can set the flag.
        unsigned unkept = 0;
        Rtf::Read(Head + "before" + picture + "after}", document, &unkept);
        EXPECT_EQ(unkept, unsigned(Rtf::Unkept_Picture)) << label;
        EXPECT_EQ(document.toPlainText(), QStringLiteral("beforeafter")) << label;
    }
}

namespace {

// The cells of the document's first table, rows joined by "|" and cells by ",".
std::string Table_Cells(const QTextDocument &document)
{
    // Returns at the first child frame that is a table; other frames are skipped, and "no table"
    // means none was found.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        std::string cells;
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                // The cursor needs a non-const document, but it only selects text.
                QTextCursor text(&const_cast<QTextDocument &>(document));
                text.setPosition(cell.firstPosition());
                text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                cells +=
                    (column ? "," : "") + text.selectedText().replace(QChar::ParagraphSeparator, u'/').toStdString();
            }
            cells += "|";
        }
        return cells;
    }
    return "no table";
}

} // namespace

// Tables show as tables, their rows go back with the words that defined them, and their cells with
// their text; nested tables, rows of another width and cells outside a row are not kept.
TEST(Rtf, TablesShowAndGoBackAsTheyWere)
{
    // A row definition with a gap, a left offset, a top border and two cell edges; the writer must
    // emit it unchanged.
    const std::string row = "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\cellx1000\\cellx2500";
    const std::pair<const char *, std::string> kept[] = {
        {"between paragraphs", "before\\par " + row + "\\pard\\intbl a\\cell b\\par b2\\cell\\row " + row +
                                   "\\pard\\intbl\\b c\\b0\\cell\\cell\\row\\pard after\\par}"},
        {"first and last", row + "\\pard\\intbl a\\cell b\\cell\\row}"},
    };
    for (const auto &[label, body] : kept) {
        SCOPED_TRACE(label);
        QTextDocument document;
        unsigned unkept = 99;
        ASSERT_TRUE(Rtf::Read(Head + body, document, &unkept));
        EXPECT_EQ(unkept, 0u);
        // In the first case, the first row's second cell holds two paragraphs, and the second
        // row's second cell is empty.
        std::string cells = std::string(label) == "first and last" ? "a,b|" : "a,b/b2|c,|";
        EXPECT_EQ(Table_Cells(document), cells);
        std::string written = Rtf::Write(document);
        EXPECT_NE(written.find(row), std::string::npos) << written;
        QTextDocument again;
        ASSERT_TRUE(Rtf::Read(written, again, &unkept));
        EXPECT_EQ(unkept, 0u);
        EXPECT_EQ(Table_Cells(again), cells);
        EXPECT_EQ(Rtf::Write(again), written);
        if (std::string(label) == "between paragraphs") {
            // The paragraphs before and after the table stay outside it.
            EXPECT_TRUE(document.toPlainText().startsWith(QStringLiteral("before\n")));
            EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("\nafter")));
        }
    }

    // A row with a single cell edge, used for rows of another width and for too many cells.
    const std::string narrow = "\\trowd\\cellx1000";
    const std::pair<const char *, std::string> not_kept[] = {
        {"nested",
         row + "\\pard\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\cell b\\cell\\row}"},
        {"rows of another width", row + "\\pard\\intbl a\\cell b\\cell\\row" + narrow + "\\pard\\intbl c\\cell\\row}"},
        {"more cells than columns", narrow + "\\pard\\intbl a\\cell b\\cell\\row}"},
        {"cells outside a row", "a\\cell b\\cell}"},
    };
    // Each of these must make Read report Unkept_Table.
    for (const auto &[label, body] : not_kept) {
        QTextDocument document;
        unsigned unkept = 0;
        Rtf::Read(Head + body, document, &unkept);
        EXPECT_EQ(unkept, unsigned(Rtf::Unkept_Table)) << label;
    }
}
