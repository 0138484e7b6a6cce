// The diary over ten years of daily pages. Prints figures; run it by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/diary/bench_diary
// 1. The search over 3,650 day files (about 4 KB each, Chinese text) for a Latin keyword,
//    beside `grep -ril` on the same folder. 2. Opening the window: today's page shown and the
//    date tree filled. 3. Moving to a day of 7.8 MB whose every line holds a bold and an italic
//    run: how long until the window shows it laid out, and the longest time it stops answering,
//    beside a bare QTextEdit shown and given the same document.
#include "Temp_Program.h"
#include "Window_Test.h"
#include "diary/Day_Read_Job.h"
#include "diary/Diary_Folders.h"
#include "diary/Diary_Search.h"
#include "diary/Diary_Store.h"
#include "diary/Diary_Window.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/rtf/Rtf.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char16_t Words[] = u"今天天气很好我们去公园散步看见许多人在湖边钓鱼孩子们放风筝老人下棋晚上回家做饭读书写字";

// A page of about 4 KB as the editor stores it: Chinese sentences, a Latin word on some days.
std::string Day_Page(int n)
{
    QString text;
    for (int i = 0; text.size() < 480; ++i) {
        text += QChar(Words[(n * 7 + i * 13) % (std::size(Words) - 1)]);
        if (i % 40 == 39)
            text += QStringLiteral("。\n");
    }
    if (n % 10 == 3)
        text += QStringLiteral(" Picnic");
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(text);
    return Rtf::Write(document) + "1";
}

int Write_Ten_Years(const QDate &first)
{
    long long bytes = 0;
    for (int n = 0; n < 3650; ++n) {
        QDate date = first.addDays(n);
        Diary_Store::Create_Day_Folders(date);
        std::string page = Day_Page(n);
        bytes += static_cast<long long>(page.size());
        Diary_Store::Write_Day_File(Diary_Store::Day_File_Path(date), page, "");
    }
    return int(bytes / 3650);
}

template <class F>
double Best_Of_Five_Ms(F run)
{
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// A page as a long written diary holds it: the new day's font, every line with a bold and an
// italic run between plain ones, written by the editor until it is at least bytes long.
std::string Written_Page(std::size_t bytes)
{
    QTextDocument page;
    Rtf::Read(Diary_Store::Template(), page);
    QTextCursor cursor(&page);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain = cursor.charFormat(), bold = plain, italic = plain;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    const QString words = QString::fromUtf16(Words);
    for (int line = 0;; ++line) {
        cursor.insertText(words.mid(line % 10, 12), plain);
        cursor.insertText(words.mid(line % 7, 6), bold);
        cursor.insertText(words.mid(line % 5, 14), plain);
        cursor.insertText(words.mid(line % 3, 5), italic);
        cursor.insertText(words.mid(line % 11, 8), plain);
        cursor.insertBlock();
        if (line % 2000 == 1999 && Rtf::Write(page).size() >= bytes)
            return Rtf::Write(page) + "1";
    }
}

struct Shown_Figures
{
    double shown_ms = 0;         // until the editor holds the page laid out to its end
    double longest_stall_ms = 0; // the longest time the event loop did not run meanwhile
};

Shown_Figures Best(const Shown_Figures &a, const Shown_Figures &b)
{
    return {std::min(a.shown_ms, b.shown_ms), std::min(a.longest_stall_ms, b.longest_stall_ms)};
}

// Runs start, then the event loop until shown() gives a document laid out to its last line.
template <class Start, class Shown>
Shown_Figures Until_Laid_Out(Start start, Shown shown)
{
    QElapsedTimer clock;
    double last_tick = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        double now = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, now - last_tick);
        last_tick = now;
    });
    tick.start(1);
    clock.start();
    start();
    for (;;) {
        QTextDocument *document = shown();
        if (document && document->lastBlock().layout()->lineCount() > 0)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    double end = clock.nsecsElapsed() / 1e6;
    return {end, std::max(longest, end - last_tick)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Temp_Program program;
    Dialog_Script::Enable();
    int average = Write_Ten_Years(QDate(2014, 1, 1));
    std::printf("diary: 3650 day files, %d bytes on average\n", average);

    std::vector<std::string> pages;
    std::string page;
    for (const auto &folder : Diary_Folders::Month_Folders())
        for (const auto &name : Diary_Folders::Day_Files(folder))
            if (Diary_Store::Read_Page_Text(folder.path + "\\" + name, page))
                pages.push_back(page);
    double decode = Best_Of_Five_Ms([&] {
        for (const std::string &text : pages)
            Diary_Search::Page_Contains(text, QStringLiteral("picnic"));
    });
    std::printf("decoding and matching the pages in memory, one thread: %.1f ms (%.0f MB/s)\n", decode,
                average * 3650.0 / 1e6 / (decode / 1e3));

    std::size_t hits = 0;
    double search = Best_Of_Five_Ms([&] { hits = Diary_Search::Search(QStringLiteral("picnic")).size(); });
    QString folder = QString::fromStdString(Files::Native_Path(Diary_Store::Diary_Folder()).string());
    int grep_hits = 0;
    double grep = Best_Of_Five_Ms([&] {
        QProcess process;
        process.start(QStringLiteral("grep"), {QStringLiteral("-ril"), QStringLiteral("picnic"), folder});
        process.waitForFinished(-1);
        grep_hits = int(process.readAllStandardOutput().count('\n'));
    });
    std::printf("search \"picnic\": %.1f ms, %zu days (decoding every page)\n", search, hits);
    std::printf("grep -ril picnic: %.1f ms, %d files (process start included)\n", grep, grep_hits);
    std::printf("search / grep: %.2f\n", search / grep);

    Clock::Set_Now(Clock::Make(2023, 6, 15, 9, 0, 0));
    double open = Best_Of_Five_Ms([] {
        Windows::Load<Diary_Window>();
        Close_Window<Diary_Window>();
    });
    std::printf("opening the window on ten years (today shown, tree filled): %.1f ms\n", open);

    // 3. Moving to a day whose page is close to the largest a day file is read at.
    const std::string big_page = Written_Page(7'800'000);
    Files::Write_File(Diary_Store::Day_File_Path(QDate(2023, 6, 16)), big_page);
    QTextDocument copy;
    Rtf::Read(big_page, copy);
    std::printf("a day of %zu bytes, %d lines with a bold and an italic run each:\n", big_page.size(),
                copy.blockCount());
    // Best of three of each, taken in turn, so that other work on the machine weighs less.
    Shown_Figures plain {1e18, 1e18}, diary {1e18, 1e18};
    const std::string path = Diary_Store::Day_File_Path(QDate(2023, 6, 16));
    for (int round = 0; round < 3; ++round) {
        QTextEdit bare;
        bare.resize(450, 344);
        bare.show();
        plain = Best(plain, Until_Laid_Out([&] { bare.setDocument(&copy); }, [&] { return bare.document(); }));
        bare.setDocument(nullptr);

        auto *window = Windows::Load<Diary_Window>();
        auto *date_box = window->findChild<QDateEdit *>(QStringLiteral("日期框"));
        auto *editor = window->findChild<QTextEdit *>(QStringLiteral("日记编辑区"));
        diary = Best(diary,
                     Until_Laid_Out([&] { date_box->setDate(QDate(2023, 6, 16)); },
                                    [&] { return window->Open_Diary_Path() == path ? editor->document() : nullptr; }));
        Close_Window<Diary_Window>();
    }
    double read = Best_Of_Five_Ms([&] { Read_Day(path); });
    std::printf("reading the file and building its page alone (the worker's part): %.0f ms\n", read);
    std::printf("                      shown after   longest stall   (best of 3)\n");
    std::printf("bare QTextEdit        %8.0f ms   %8.0f ms\n", plain.shown_ms, plain.longest_stall_ms);
    std::printf("diary window          %8.0f ms   %8.0f ms\n", diary.shown_ms, diary.longest_stall_ms);
    std::printf("diary / bare: %.2f\n", diary.shown_ms / plain.shown_ms);
    return 0;
}
