// What the resident program costs and keeps: the idle figure beside a bare frameless Qt window
// measured in the same run, then every tool that needs no server of the test set-up opened and
// closed one by one, with the resident memory before and after each (the database browser reads a
// SQLite and an Access file meanwhile; the Access file comes from the record_source_fixtures test;
// the weather window fetches its page from a web server on 127.0.0.1). Prints figures; run it under
// a real X server:
//   xvfb-run -a -s "-screen 0 1024x768x24" sh tests/app/run_on_xvfb.sh build/tests/app/bench_app_memory
#include "Process_Memory.h"
#include "Weather_Fixture.h"
#include "app/Main_Window.h"
#include "app/Memory_Return.h"
#include "app/Program_Life.h"
#include "app/Reminder_Link.h"
#include "app/Tool_Loaders.h"
#include "app/Tools.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Translations.h"
#include "platform/gui/Windows.h"
#include "webtools/Weather_Page.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

const int Settle_Ms = 3000;

void Run_Loop_For(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Resident_Mb() { return double(Process_Memory::Resident_Kb()) / 1024.0; }
/** The part of it that is the program's own data (heap, stacks), not pages of mapped files. */
double Anonymous_Mb() { return double(Process_Memory::Status_Kb("RssAnon:")) / 1024.0; }

/** The peer's figure: a bare frameless window beside this program (--bare: in this executable). */
double Bare_Window_Mb(const QString &program, const QStringList &arguments = {})
{
    QProcess bare;
    bare.start(program, arguments);
    bare.waitForFinished(60000);
    return bare.readAllStandardOutput().trimmed().toDouble();
}

int Run_Bare_Window(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    Run_Loop_For(Settle_Ms);
    std::printf("%.1f\n", Resident_Mb());
    return 0;
}

/** The shown tool windows (not the shell's own main and mini windows). */
QList<Runtime_Window *> Tool_Windows()
{
    QList<Runtime_Window *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<Runtime_Window *>(widget);
        if (window && !qobject_cast<Main_Window *>(window) && window->isVisible() && !window->Is_Destroyed() &&
            std::strcmp(window->metaObject()->className(), "Mini_Window") != 0)
            windows.append(window);
    }
    return windows;
}

/** The tool windows that opening the tool added to those shown before (the login opens two). */
QList<QPointer<Runtime_Window>> New_Tool_Windows(const QList<Runtime_Window *> &before)
{
    QList<QPointer<Runtime_Window>> windows;
    for (Runtime_Window *window : Tool_Windows())
        if (!before.contains(window))
            windows.append(window);
    return windows;
}

/** A SQLite file of 20,000 records with Chinese texts, as a user's own database would be. */
std::string Make_Sqlite_File(const QString &folder)
{
    const std::string path = Codec::From_Unicode(folder + QStringLiteral("/商店.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(Codec::To_Utf8(path).c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE 货品(编号 INTEGER PRIMARY KEY, 名称 VARCHAR(20), 价格 REAL, 说明 TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                 "INSERT INTO 货品 SELECT i, '货品' || i, i * 1.5, '第' || i || '件货品的说明，写得长一些' FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

/** Opens the file through the window's own button and shows the table (the first when none is named);
 *  the number of records the grid shows. */
int Browse(QWidget *window, const std::string &path, const QString &table = {})
{
    auto *open = window->findChild<QPushButton *>(QStringLiteral("按钮_打开数据库"));
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("树型框_表显示"));
    auto *grid = window->findChild<QTableView *>(QStringLiteral("列表框_字段显示"));
    if (!open || !tree || !grid)
        return -1; // not the database browser: the figures say so
    Dialog_Script::Answer_Text(path);
    open->click();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (table.isEmpty() || root->child(i)->text(0) == table) {
            tree->setCurrentItem(root->child(i));
            break;
        }
    Run_Loop_For(300);      // the grid paints its first rows
    grid->scrollToBottom(); // the last records are read too
    Run_Loop_For(300);
    return grid->model()->rowCount();
}

/** What a user does in the database browser: a SQLite file and a real Access file, read to the end. */
QString Use_Database_Browser(QWidget *window, const QString &folder)
{
    int sqlite_rows = Browse(window, Make_Sqlite_File(folder));
    int access_rows = Browse(window, ZANTO_RECORD_SOURCE_DATA "/mdb/Monitor.mdb");
    access_rows += Browse(window, ZANTO_RECORD_SOURCE_DATA "/mdb/testodbc.mdb");
    return QStringLiteral("database browser: %1 SQLite records, %2 Access records shown\n")
        .arg(sqlite_rows)
        .arg(access_rows);
}

/** Closes the tool's windows and waits until they are deleted (their memory handed back after that). */
void Close(const QList<QPointer<Runtime_Window>> &windows)
{
    for (const QPointer<Runtime_Window> &window : windows)
        if (window)
            window->Destroy(); // one may take another with it
    for (int waited = 0; waited < 10000; waited += 50) {
        if (std::none_of(windows.begin(), windows.end(), [](const auto &window) { return bool(window); }))
            break;
        Run_Loop_For(50);
    }
}

/** The test web server on 127.0.0.1 serving the weather page of three cities; the page's address. */
std::string Serve_Weather_Page(QProcess &server, const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("www/Weather"));
    QFile page(folder + QStringLiteral("/www/Weather/qqmini.html"));
    if (!page.open(QIODevice::WriteOnly))
        return {};
    page.write(QByteArray::fromStdString(
        Weather_Fixture::Page({{101, G("北京"), 3, 2}, {102, G("上海"), 1, 1}, {103, G("拉萨"), 4, 1}})));
    page.close();
    server.start(QStringLiteral(ZANTO_PYTHON),
                 {QStringLiteral(ZANTO_SOURCE_DIR "/tests/webtools/web_server.py"), folder + QStringLiteral("/www")});
    if (!server.waitForReadyRead(60000))
        return {};
    return "http://127.0.0.1:" + server.readLine().trimmed().toStdString() + "/Weather/qqmini.html";
}

QString Weather_Cities_Shown(QWidget *window)
{
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("树型框_表显示"));
    return QStringLiteral("weather: %1 cities shown\n").arg(tree ? tree->topLevelItemCount() : -1);
}

const std::pair<Shell_Link::Tool, const char *> Server_Less_Tools[] = {
    {Shell_Link::Tool::Catalog_Editor, "catalog editor"},
    {Shell_Link::Tool::Calendar, "calendar"},
    {Shell_Link::Tool::Login, "login"},
    {Shell_Link::Tool::Mail_Accounts, "mail accounts"},
    {Shell_Link::Tool::Process_Manager, "process manager"},
    {Shell_Link::Tool::Cd_Drive, "CD drive"},
    {Shell_Link::Tool::Registry_Backup, "registry backup"},
    {Shell_Link::Tool::Database_Browser, "database browser"},
    {Shell_Link::Tool::Diary, "diary"},
    {Shell_Link::Tool::Weather, "weather"},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return Run_Bare_Window(argc, argv);
    const QString self = QString::fromLocal8Bit(argv[0]);
    double bare_mb = Bare_Window_Mb(self.left(self.lastIndexOf('/') + 1) + "bench_bare_window");
    double linked_bare_mb = Bare_Window_Mb(self, {"--bare"});

    // As the program starts (main.cpp), in a program folder of its own with the default catalogs.
    Memory_Return::Limit_Arenas();
    qputenv("LANGUAGE", "zh_CN:zh");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir folder;
    Program::Set_Directory(Codec::From_Unicode(folder.path()));
    Program::Set_Config_Home(Codec::From_Unicode(folder.path() + "/config"));
    Files::Create_Folder(Program::Directory() + "/DATA");
    Program_Life::Set_Process_Ender([](int) {});
    Dialog_Script::Enable(); // a box a tool shows on opening answers itself
    Translations::Install_Chinese();
    Reset_State();
    Register_Tool_Loaders();
    Start_Reminder_Engine();
    QProcess web_server;
    const std::string weather_page = Serve_Weather_Page(web_server, folder.path());
    Weather_Page::Set_Address(weather_page);
    Windows::Load<Main_Window>();
    Memory_Return::Soon();
    Run_Loop_For(Settle_Ms);
    double idle_mb = Resident_Mb();

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("bare frameless Qt window:   %6.1f MB (Qt Widgets only)\n", bare_mb);
    std::printf("the same in this program:   %6.1f MB (every library the program links)\n", linked_bare_mb);
    std::printf("program at idle:            %6.1f MB (%.1f MB anonymous)\n", idle_mb, Anonymous_Mb());
    std::printf("%-18s %8s %8s %8s %8s %8s %14s\n", "tool", "before", "open", "used", "after", "kept",
                "kept anonymous");
    QString use_notes;
    for (const auto &[tool, name] : Server_Less_Tools) {
        double before = Resident_Mb();
        double before_anonymous = Anonymous_Mb();
        const QList<Runtime_Window *> shown_before = Tool_Windows();
        Tools::Load(tool);
        Run_Loop_For(1500);
        double open = Resident_Mb();
        const QList<QPointer<Runtime_Window>> windows = New_Tool_Windows(shown_before);
        for (Runtime_Window *window : windows)
            if (tool == Shell_Link::Tool::Database_Browser && window->findChild<QTreeWidget *>())
                use_notes += Use_Database_Browser(window, folder.path());
            else if (tool == Shell_Link::Tool::Weather)
                use_notes += Weather_Cities_Shown(window);
        double used = Resident_Mb();
        Close(windows);
        Run_Loop_For(1500);
        double after = Resident_Mb();
        std::printf("%-18s %8.1f %8.1f %8.1f %8.1f %+8.1f %+14.1f%s%s\n", name, before, open, used, after,
                    after - before, Anonymous_Mb() - before_anonymous, windows.isEmpty() ? " (no window)" : "",
                    shown_before.isEmpty() ? "" : " (another tool window was open)");
    }
    std::printf("%s", qPrintable(use_notes));
    if (weather_page.empty())
        std::printf("weather: no web server, so no page\n");
    std::printf("program after the tools:    %6.1f MB (%+.1f MB)\n", Resident_Mb(), Resident_Mb() - idle_mb);
    Dialog_Script::Take_Shown();
    return 0;
}
