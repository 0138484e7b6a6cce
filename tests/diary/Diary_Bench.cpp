// The diary over ten years of daily pages. Prints figures; run it by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/diary/bench_diary
// 1. The search over 3,650 day files (about 4 KB each, Chinese text) for a Latin keyword,
//    beside `grep -ril` on the same folder. 2. Opening the window: today's page shown and the
//    date tree filled. 3. Moving to a day of 7.8 MB: how long the window stops answering.
#include "Temp_Program.h"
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
#include <QTextCursor>
#include <QTextDocument>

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
        Windows::Destroy<Diary_Window>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    std::printf("opening the window on ten years (today shown, tree filled): %.1f ms\n", open);

    // 3. Moving to a day whose page is close to the largest a day file is read at.
    QTextDocument big;
    QTextCursor cursor(&big);
    const QString line = QString::fromUtf16(Words).repeated(3) + QLatin1Char('\n');
    while (Rtf::Write(big).size() < 7'800'000)
        cursor.insertText(line.repeated(2000));
    const std::string big_page = Rtf::Write(big) + "1";
    Files::Write_File(Diary_Store::Day_File_Path(QDate(2023, 6, 16)), big_page);
    auto *window = Windows::Load<Diary_Window>();
    auto *date_box = window->findChild<QDateEdit *>(QStringLiteral("日期框"));
    QElapsedTimer timer;
    timer.start();
    date_box->setDate(QDate(2023, 6, 16));
    const double blocked = timer.nsecsElapsed() / 1e6;
    std::printf("moving to a day of %zu bytes: the window blocked for %.1f ms\n", big_page.size(), blocked);
    Windows::Destroy<Diary_Window>();
    return 0;
    return 0;
}
