/*
 * Checks that Rtf::Read_Plain_Text, which reads text without building a document, gives the same
 * text that Rtf::Read puts into a QTextDocument. Both results are normalised before comparing:
 * paragraph separators become newlines, picture placeholders and trailing line ends are dropped,
 * and for pages with tables only the words are compared. It also checks the rtf and complete flags
 * for text that is not RTF and for nesting that is too deep.
 */
#include "platform/rtf/Rtf_Plain_Text.h"

#include "../support/Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/rtf/Rtf.h"

#include <QTextDocument>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The text the page reader puts into a document, paragraphs joined by "\n"; a picture is no text.
QString Document_Text(std::string_view rtf)
{
    QTextDocument document;
    Rtf::Read(rtf, document);
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QString Without_Last_Line_Ends(QString text)
{
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// The words of a text with tables: the search ends cells with tabs, the page marks them its own way.
QString Words(QString text)
{
    // Turning both cell marks into spaces and then simplifying (which also collapses tabs and
    // newlines) leaves only the words in order.
    text.replace(QChar(0xFDD0), u' ').replace(QChar(0xFDD1), u' ');
    return text.simplified();
}

void Expect_Same_As_Page_Reader(const std::string &rtf, const std::string &label)
{
    QString plain = Without_Last_Line_Ends(Rtf::Read_Plain_Text(rtf).text);
    QString page = Without_Last_Line_Ends(Document_Text(rtf));
    // Only pages with table cells are compared word by word; everywhere else tabs and line ends
    // must match exactly.
    if (rtf.find("\\intbl") != std::string::npos) {
        plain = Words(plain);
        page = Words(page);
    }
    EXPECT_EQ(plain.toStdString(), page.toStdString()) << label;
}

} // namespace

// The search reads pages without building documents; it must see what the editor shows.
TEST(Rtf_Plain_Text, ReadsWhatThePageReaderShows)
{
    const std::string cases[] = {
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce;}{\\f1\\fcharset0 Arial;}}"
        "\\f0 \\'c4\\'e3\\'ba\\'c3\\par\\f1 caf\\'e9\\tab x\\par}1",
        "{\\rtf1 a{\\*\\unknown hidden}b{\\info{\\title t}}c\\u20320?d\\uc0\\u22909 e}",
        "{\\rtf1 before}after the document",
        "{\\rtf1 {\\pict 0123abcd}\\bin3 {}x\\{y\\}\\\\z}",
        "{\\rtf1 cut short {\\b bold",
        "{\\rtf1\\ansicpg936 a\\'zz b\\'4 c\ttab\\u20320\\'cb\\'ce d\\uc2\\u22909\\'cb\\'ce e\\'c",
        "{\\rtf1\\ansicpg1252{\\colortbl;\\red255;{\\fonttbl{\\f1\\fcharset134 x;}}}\\f1 \\'c4\\'e3}",
        "not rtf at all",
        "",
    };
    for (const std::string &rtf : cases)
        Expect_Same_As_Page_Reader(rtf, rtf);
    // Every file of the fuzz corpus must match as well.
    for (const auto &entry : std::filesystem::directory_iterator(Source_Directory() + "/tests/platform/rtf/rtf_corpus"))
        Expect_Same_As_Page_Reader(Files::Read_File(Files::From_Native(entry.path())), entry.path().string());
}

TEST(Rtf_Plain_Text, ReportsTextThatIsNoRtfAndNestingTooDeep)
{
    // Text that does not start as RTF is flagged as such and returned as text.
    Rtf::Plain_Text plain = Rtf::Read_Plain_Text(G("纯文本"));
    EXPECT_FALSE(plain.rtf);
    EXPECT_EQ(plain.text, QStringLiteral("纯文本"));

    // 100000 levels exceed the reader's nesting limit: the text inside is dropped and complete is
    // false, while the text outside the deep groups survives.
    std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "lost" + std::string(100000, '}') + "b}";
    plain = Rtf::Read_Plain_Text(deep);
    EXPECT_TRUE(plain.rtf);
    EXPECT_FALSE(plain.complete);
    EXPECT_EQ(plain.text, QStringLiteral("ab"));

    // 900 levels stay within the limit, so the read is still complete.
    EXPECT_TRUE(
        Rtf::Read_Plain_Text("{\\rtf1 " + std::string(900, '{') + "kept" + std::string(900, '}') + "}").complete);
}
