// Prints how long the database browser takes to show the first rows of a large table (SQLite,
// 100,000 and 1,000,000 records; the Access fixtures) beside the command-line tools printing
// the first 50 rows, what the window's memory grows by, and the cost of the last row, a search
// and an export on the same table; on the million records, a search with 11 matches beside the
// sqlite3 command running the same LIKE. First, what the process keeps after the window's first
// opening from the program's main window with the file chosen in the real file dialog (--memory:
// only that).
#include "Process_Memory.h"
#include "sysutils/Database_Browser_Window.h"

#include "app/Main_Window.h"
#include "app/Memory_Return.h"
#include "app/Tool_Loaders.h"
#include "app/Tools.h"
#include "platform/gui/Translations.h"

#include "Temp_Program.h"
#include "Window_Test.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

void Make_Table(const std::string &path, int records)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql = "CREATE TABLE \"货品\" (id INTEGER PRIMARY KEY, \"品名\" TEXT, price REAL, note TEXT);"
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                            std::to_string(records) +
                            ") INSERT INTO \"货品\" SELECT x, '货品名称' || x, x * 1.5, 'a note of some length ' || x "
                            "FROM c;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Five runs of a shell command, in milliseconds: the best, or with median set the median.
double Best_Command_Ms(const QString &command, bool median = false)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command + QStringLiteral(" > /dev/null")});
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median ? Median(times) : *std::min_element(times.begin(), times.end());
}

double Ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

// Opens the file, chooses the table and paints the grid; returns the time from the choice on.
double First_Rows_Ms(Database_Browser_Window *window, const std::string &path, const std::string &table)
{
    Dialog_Script::Answer_Text(path);
    Find_Control<QPushButton>(window, "按钮_打开数据库")->click();
    auto *tree = Find_Control<QTreeWidget>(window, "树型框_表显示");
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; root && i < root->childCount(); ++i)
        if (Codec::From_Unicode(root->child(i)->text(0)) == table)
            item = root->child(i);
    if (!item)
        return -1;
    auto *grid = Find_Control<QTableView>(window, "列表框_字段显示");
    QElapsedTimer timer;
    timer.start();
    tree->setCurrentItem(item);
    grid->viewport()->repaint();
    return Ms(timer);
}

// The window's search against the sqlite3 command running the same LIKE: 11 matches in the
// records' names, every found row's values read as the grid shows them.
void Bench_Search(const std::string &path)
{
    const char *keyword = "称99999";
    const double cli = Best_Command_Ms(QStringLiteral("sqlite3 '%1' \"SELECT * FROM 货品 WHERE 品名 LIKE '%%2%'\"")
                                           .arg(QString::fromStdString(path), QString::fromUtf8(keyword)),
                                       true);
    auto *window = Windows::Load<Database_Browser_Window>();
    auto *grid = Find_Control<QTableView>(window, "列表框_字段显示");
    double best_back = 1e9;
    std::vector<double> all;
    int found = 0;
    qsizetype shown_chars = 0;
    for (int i = 0; i < 5; ++i) {
        First_Rows_Ms(window, path, G("货品"));
        auto *fields = Find_Control<QComboBox>(window, "组合框_字段显示");
        fields->setCurrentIndex(fields->findText(QStringLiteral("品名")));
        Find_Control<QLineEdit>(window, "编辑框_关键字")->setText(QString::fromUtf8(keyword));
        QElapsedTimer timer;
        timer.start();
        Find_Control<QPushButton>(window, "按钮_查找关键字")->click();
        grid->viewport()->repaint();
        best_back = std::min(best_back, Ms(timer));
        // The window counts on between events, as on screen; the last match is painted at the end.
        const QAbstractItemModel *model = grid->model();
        while (model->rowCount() < 11 && timer.elapsed() < 60000)
            QApplication::processEvents();
        grid->scrollToBottom();
        grid->viewport()->repaint();
        found = model->rowCount();
        shown_chars = 0;
        for (int row = 0; row < found; ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                shown_chars += model->data(model->index(row, column)).toString().size();
        all.push_back(Ms(timer));
    }
    const double median_all = Median(all);
    Close_Window<Database_Browser_Window>();
    std::printf("  search '%%%s%%' in 品名: window back after %.1f ms (best of 5), the last of %d matches shown "
                "(%lld characters) after %.1f ms (median of 5); sqlite3 running the same LIKE: %.1f ms (median of "
                "5), ratio %.2f\n",
                keyword, best_back, found, static_cast<long long>(shown_chars), median_all, cli, median_all / cli);
}

void Bench_Sqlite(const Temp_Program &program, int records)
{
    const std::string path = program.Path("big" + std::to_string(records) + ".db");
    Make_Table(path, records);
    const double cli = Best_Command_Ms(
        QStringLiteral("sqlite3 '%1' 'SELECT * FROM \"货品\" LIMIT 50'").arg(QString::fromStdString(path)));
    auto *window = Windows::Load<Database_Browser_Window>();
    window->resize(900, 700);
    QApplication::processEvents();
    const long rss_before = Process_Memory::Resident_Kb();
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, First_Rows_Ms(window, path, G("货品")));
    const long rss_shown = Process_Memory::Resident_Kb();
    auto *grid = Find_Control<QTableView>(window, "列表框_字段显示");

    QElapsedTimer timer;
    timer.start();
    Find_Control<QPushButton>(window, "按钮_记录_尾记录")->click();
    grid->viewport()->repaint();
    const double last = Ms(timer);
    const int rows = grid->model()->rowCount();

    Find_Control<QLineEdit>(window, "编辑框_关键字")->setText(QStringLiteral("99999"));
    timer.restart();
    Find_Control<QPushButton>(window, "按钮_查找关键字")->click();
    grid->viewport()->repaint();
    const double search_first = Ms(timer);
    Find_Control<QPushButton>(window, "按钮_记录_尾记录")->click();
    const double search_all = Ms(timer);
    const int found = grid->model()->rowCount();

    First_Rows_Ms(window, path, G("货品"));
    Dialog_Script::Answer_Text(program.Path("export.txt"));
    timer.restart();
    Find_Control<QPushButton>(window, "按钮_记录_导出所有记录")->click();
    Running_Work::Wait_All(600000, [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20); });
    const double exported = Ms(timer);
    const long rss_end = Process_Memory::Resident_Kb();
    Close_Window<Database_Browser_Window>();

    std::printf("SQLite, %d records:\n", records);
    std::printf("  first rows on screen: %.1f ms (sqlite3 printing 50 rows: %.1f ms, ratio %.2f)\n", best, cli,
                best / cli);
    std::printf("  memory: +%ld KB once the first rows are shown\n", rss_shown - rss_before);
    std::printf("  last record (counting every record) shown: %.1f ms, %d rows\n", last, rows);
    std::printf("  search '%%99999%%' in the first field: window back after %.1f ms, all %d found after %.1f ms\n",
                search_first, found, search_all);
    std::printf("  export of every record: %.0f ms (%.1f MB), memory after all: +%ld KB\n", exported,
                double(Files::Size(program.Path("export.txt")).value_or(-1)) / 1e6, rss_end - rss_before);
    Files::Delete_File(program.Path("export.txt"));
    if (records >= 1000000)
        Bench_Search(path);
    Files::Delete_File(path);
}

/** Runs the event loop for a while: deferred deletes, the memory return after a close. */
void Settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

/** Opens the window with its button on the main window, and the file in the real file dialog. */
bool Open_Through_The_Dialog(const std::string &path)
{
    auto *main_window = Windows::Find<Main_Window>();
    auto *tool_button = main_window ? Find_Control<QAbstractButton>(main_window, "图形按钮_数据库浏览器") : nullptr;
    if (!tool_button)
        return false;
    tool_button->click();
    auto *window = Windows::Find<Database_Browser_Window>();
    if (!window)
        return false;
    QTimer chooser;
    int tries = 0;
    bool typed = false;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name || ++tries >= 20) {
            dialog->reject();
            return;
        }
        if (typed) { // the completer's list took the Return key
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        // Typed key by key, as the user does: the dialog's completer follows every key.
        for (const QChar c : QString::fromStdString(Files::Native_Path(path).string())) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
            QApplication::processEvents();
        }
        typed = true;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &enter);
    });
    chooser.start(50);
    Find_Control<QPushButton>(window, "按钮_打开数据库")->click();
    chooser.stop();
    auto *tree = Find_Control<QTreeWidget>(window, "树型框_表显示");
    if (QTreeWidgetItem *root = tree->topLevelItem(0); root && root->childCount() > 0)
        tree->setCurrentItem(root->child(0));
    Find_Control<QTableView>(window, "列表框_字段显示")->viewport()->repaint();
    window->close();
    Settle();
    return tries < 20;
}

// The first opening of the window as the user does it: the program's main window is up, the tool
// is opened from its table and the file chosen in the real file dialog. What the process keeps
// once the window has closed (then a second time).
void Bench_First_Opening(const Temp_Program &program)
{
    const std::string path = program.Path("dialog.db");
    Make_Table(path, 1000);
    Register_Tool_Loaders();
    Tools::Install_Shell_Link();
    auto *main_window = Windows::Load<Main_Window>();
    Find_Control<QAbstractButton>(main_window, "热点按钮_3")->click(); // the page of the computer tools
    // As after any earlier tool window: what the closing of a window gives back is given back
    // before the figure starts, so the figure is this window's own.
    Memory_Return::Soon();
    Settle();
    Dialog_Script::Enable(false);
    for (int round = 1; round <= 2; ++round) {
        const long rss_before = Process_Memory::Resident_Kb();
        const bool chosen = Open_Through_The_Dialog(path);
        std::printf("opening from the main window, file chosen in the file dialog, round %d (%s): %+ld KB kept "
                    "after the window closed\n",
                    round, chosen ? "file chosen" : "dialog refused the file",
                    Process_Memory::Resident_Kb() - rss_before);
        std::fflush(stdout);
    }
    Dialog_Script::Enable(true);
}

void Bench_Access(const std::string &file, const char *table)
{
    const std::string path = std::string(ZANTO_RECORD_SOURCE_DATA) + "/mdb/" + file;
    if (!Files::Exists(path)) {
        std::printf("Access %s: missing (run the record_source_fixtures test first)\n", file.c_str());
        return;
    }
    const double cli = Best_Command_Ms(
        QStringLiteral("mdb-export '%1' '%2' | head -51").arg(QString::fromStdString(path), QString::fromUtf8(table)));
    auto *window = Windows::Load<Database_Browser_Window>();
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, First_Rows_Ms(window, path, table));
    Close_Window<Database_Browser_Window>();
    std::printf("Access %s (%lld bytes), table %s: first rows on screen %.1f ms (mdb-export, first 50 rows: "
                "%.1f ms, ratio %.2f)\n",
                file.c_str(), Files::Size(path).value_or(-1), table, best, cli, best / cli);
}

} // namespace

int main(int argc, char **argv)
{
    Memory_Return::Limit_Arenas(); // as the program starts
    QApplication app(argc, argv);
    Translations::Install_Chinese();
    Dialog_Script::Enable(true);
    Temp_Program program;
    Bench_First_Opening(program);
    if (argc > 1 && std::string(argv[1]) == "--memory")
        return 0;
    for (int records : {100000, 1000000})
        Bench_Sqlite(program, records);
    Bench_Access("testodbc.mdb", "FPdev");
    Bench_Access("Monitor.mdb", "Monitor_Authenticate");
    return 0;
}
