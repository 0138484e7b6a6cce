// Prints how long reading, writing and reading as plain text large pages takes and the peak
// memory; not a test.
#include "platform/rtf/Rtf.h"
#include "platform/rtf/Rtf_Plain_Text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

// A font table and a colour table with one red entry, shared by the first two generated pages.
const std::string Head = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                         "{\\f1\\fnil\\fcharset134 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n";

std::string Many_Paragraphs()
{
    std::string rtf = Head;
    for (int i = 0; i < 20000; ++i)
        rtf += "\\pard\\qc\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4 line " + std::to_string(i) +
               " \\b bold\\b0\\cf1 red\\cf0\\f1 Arial \\u8364?\\par\r\n";
    return rtf + "}";
}

// Builds one paragraph of 50000 runs that alternate bold and cycle the size through 60 half-point
// values, so almost every word starts a new format.
std::string One_Long_Paragraph()
{
    std::string rtf = Head;
    for (int i = 0; i < 50000; ++i)
        rtf += std::string(i % 2 ? "\\b " : "\\b0 ") + "\\fs" + std::to_string(10 + i % 60) + " word";
    return rtf + "}";
}

// Builds a font table of 20000 entries followed by 100000 runs that cycle through all of them, to
// measure the cost of many distinct fonts.
std::string Crafted_Font_Table()
{
    std::string rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\f" + std::to_string(i) + " Font" + std::to_string(i) + ";}";
    rtf += "}";
    for (int i = 0; i < 100000; ++i)
        rtf += "\\f" + std::to_string(i % 20000) + " x";
    return rtf + "}";
}

// restart returns the elapsed milliseconds and starts the timer again, so each figure covers one
// step. The last step reads nanoseconds for sub-millisecond precision, and plain text is read from
// the original RTF, not the written copy.
void Measure(const char *name, const std::string &rtf)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    Rtf::Read(rtf, document);
    qint64 read = timer.restart();
    std::string written = Rtf::Write(document);
    qint64 write = timer.restart();
    qsizetype characters = Rtf::Read_Plain_Text(rtf).text.size();
    double plain = timer.nsecsElapsed() / 1e6;
    std::printf("%-22s %9zu bytes: read %6lld ms, write %6lld ms (%zu bytes written), plain text %6.1f ms "
                "(%lld characters)\n",
                name, rtf.size(), read, write, written.size(), plain, static_cast<long long>(characters));
}

} // namespace

int main(int argc, char **argv)
{
    // Chooses the offscreen platform unless one is already set, so the bench runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    Measure("20000 paragraphs", Many_Paragraphs());
    Measure("one 50000-run line", One_Long_Paragraph());
    Measure("20000-font table", Crafted_Font_Table());
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is counted in kilobytes, hence the division by 1024 to get megabytes.
    std::printf("peak memory %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
