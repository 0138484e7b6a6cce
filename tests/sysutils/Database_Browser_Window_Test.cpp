// The database browser driven through its controls, on real SQLite and Access files.
#include "Window_Test.h"
#include "sysutils/Database_Browser_Window.h"

#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/core/Atomic_File.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Chinese and quoted names, values with quotes and percent signs.
const char *const Shop_Schema = R"(
CREATE TABLE "货品" (id INTEGER PRIMARY KEY, "品名" VARCHAR(10), "数量" INTEGER, "备注" TEXT);
INSERT INTO "货品" VALUES (1, '苹果', 10, 'red'), (2, '梨', 20, 'O''Brien "quoted"'),
  (3, '香蕉', 30, '50% off'), (4, '橙子', 40, NULL), (5, '葡萄', 50, 'last');
CREATE TABLE "it's ""odd"" [表]" ("a""b" TEXT, "超过二十个字节的字段名字啊" TEXT);
INSERT INTO "it's ""odd"" [表]" VALUES ('x', 'y');
CREATE TABLE "空表" (v TEXT);
CREATE VIEW "视图" AS SELECT * FROM "货品";
)";

// Opens or creates the SQLite file at the native form of the path and runs the whole script, which
// may hold many statements, in one sqlite3_exec call; an ASSERT_EQ inside this void helper returns
// only from the helper, so the caller goes on after a failed open.
void Run_Sql(const std::string &gbk_path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(Files::Native_Path(gbk_path).c_str(), &db), SQLITE_OK);
    char *message = nullptr;
    // SQLite sets message only when a statement fails, so the streamed text names the error and
    // stays empty on success; sqlite3_free takes a null pointer without harm.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Reads the first column of the first row as text: "no row" when nothing comes back, which
// includes a statement that could not be prepared and stays null, and "NULL" for an SQL NULL, so a
// check can tell NULL apart from an empty string.
std::string Stored(const std::string &gbk_path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(Files::Native_Path(gbk_path).c_str(), &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::string result = "no row";
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        // sqlite3_column_text returns null for an SQL NULL value, which is why the null test picks
        // the word NULL here.
        result = text ? text : "NULL";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Builds the fixture's path under the folder named by ZANTO_RECORD_SOURCE_DATA; a missing variable
// or file only records a failure, and the path is still returned so the test goes on and fails at
// its own checks.
std::string Access_Fixture(const char *name)
{
    const char *folder = std::getenv("ZANTO_RECORD_SOURCE_DATA");
    const std::string path = std::string(folder ? folder : "") + "/mdb/" + name;
    if (!folder || !Files::Exists(path))
        ADD_FAILURE() << name << " is missing: see the output of the record_source_fixtures test";
    return path;
}

// Each test gets a fresh Temp_Program whose Path gives its file locations, a shop database built
// from Shop_Schema under 数据, and a freshly loaded browser window; dialogs are scripted, so a
// button that asks for a file takes the queued answer instead of waiting for a user.
class Database_Browser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Scripting is switched on before the window loads and off only after it has closed in
        // TearDown, so no dialog the window raises can block the run.
        Dialog_Script::Enable(true);
        Reset_State();
        m_shop = m_program.Path(G("数据/商店.db"));
        // The folder is made before Run_Sql because sqlite3_open creates a missing file but not a
        // missing folder.
        Files::Create_Folder(m_program.Path(G("数据")));
        Run_Sql(m_shop, Shop_Schema);
        m_window = Windows::Load<Database_Browser_Window>();
    }
    void TearDown() override
    {
        Close_Window<Database_Browser_Window>();
        Dialog_Script::Enable(false);
    }

    // Finds a child control of the window by its object name; the short helpers below name the
    // controls the tests use most.
    template <class T>
    T *C(const char *name)
    {
        return Find_Control<T>(m_window, name);
    }
    // click() raises the button's signals as a user's click would, so the window's handler has run
    // by the time the next check reads the controls.
    void Click(const char *name) { C<QPushButton>(name)->click(); }
    QTreeWidget *Tree() { return C<QTreeWidget>("树型框_表显示"); }
    QTableView *Grid() { return C<QTableView>("列表框_字段显示"); }
    QTreeWidget *Values() { return C<QTreeWidget>("列表框_记录显示"); }
    QPlainTextEdit *Editor() { return C<QPlainTextEdit>("编辑框_记录修改"); }

    // The path is queued first because the open button asks for its file through the scripted
    // dialog, which then hands back this path.
    void Open_File(const std::string &path)
    {
        Dialog_Script::Answer_Text(path);
        Click("按钮_打开数据库");
    }
    /** Chooses the table in the tree by its (GBK) name. */
    void Choose_Table(const std::string &name)
    {
        // Tables are the children of the one top-level item that stands for the file; a tree
        // without that item means nothing is open.
        QTreeWidgetItem *root = Tree()->topLevelItem(0);
        ASSERT_TRUE(root);
        for (int i = 0; i < root->childCount(); ++i)
            if (Codec::From_Unicode(root->child(i)->text(0)) == name) {
                // Making the child current is what the window reacts to, as when the user clicks a
                // table in the tree.
                Tree()->setCurrentItem(root->child(i));
                return;
            }
        // Reached only when no child carries the name; FAIL ends this helper, not the calling
        // test.
        FAIL() << "no table " << Codec::To_Utf8(name);
    }
    void Open_Shop()
    {
        Open_File(m_shop);
        Choose_Table(G("货品"));
    }
    /** Table "big" of 100,000 records ("row 1" ...), opened and counted to its end. */
    void Show_Big_Table()
    {
        // The recursive CTE counts x from 1 to 100000, so ids run 1..100000 and texts "row
        // 1".."row 100000".
        Run_Sql(m_shop, "CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                        "INSERT INTO big SELECT x, 'row ' || x FROM c;");
        Open_File(m_shop);
        Choose_Table("big");
        // Pressing the last-record button makes the window count to the end; before that the grid
        // may hold only its first rows, as the large-table test shows.
        Click("按钮_记录_尾记录");
        // A failed ASSERT here ends only this helper; callers check HasFatalFailure before going
        // on.
        ASSERT_EQ(Grid()->model()->rowCount(), 100000);
    }
    // Making column 0 of a row current stands for a click on that grid row; the window then fills
    // the value list from that record.
    void Click_Grid_Row(int row) { Grid()->setCurrentIndex(Grid()->model()->index(row, 0)); }
    // Choosing an item in the value list stands for clicking a field; the window then shows that
    // field's value in the editor and remembers the row.
    void Click_Field_Row(int row) { Values()->setCurrentItem(Values()->topLevelItem(row)); }
    int Grid_Row() { return Grid()->currentIndex().row(); }
    std::string Cell(int row, int column)
    {
        return Codec::From_Unicode(Grid()->model()->index(row, column).data().toString());
    }
    // Column 1 of the value list holds the value; column 0 holds the field's name.
    std::string Value_Cell(int row) { return Codec::From_Unicode(Values()->topLevelItem(row)->text(1)); }
    std::string Editor_Text() { return Controls::Caption(Editor()); }
    std::vector<std::string> Child_Texts()
    {
        std::vector<std::string> texts;
        QTreeWidgetItem *root = Tree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts.push_back(Codec::From_Unicode(root->child(i)->text(0)));
        return texts;
    }
    /** Exports and waits until the export has ended (an export of every record runs on a job). */
    void Export(const char *button, const std::string &path)
    {
        // The target path is queued for the save dialog the export button opens; Wait_All then
        // waits up to 60000 ms for all running work, pumping events in slices of at most 50 ms so
        // the job's end reaches the window.
        Dialog_Script::Answer_Text(path);
        Click(button);
        ASSERT_TRUE(
            Running_Work::Wait_All(60000, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); }));
        // The window is disabled while an export runs, so being enabled again shows the export's
        // end was handled.
        EXPECT_TRUE(m_window->isEnabled());
    }
    // Takes the dialogs shown so far, so each call sees only what came after the last one, and
    // keeps message boxes only, each as "text|title|flags", so one comparison checks all three.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto &shown : Dialog_Script::Take_Shown())
            if (shown.kind == "message")
                texts.push_back(shown.text + "|" + shown.title + "|" + std::to_string(shown.flags));
        return texts;
    }

    // Temp_Program gives each test its own files; m_shell's restored field is read by the closing
    // test.
    Temp_Program m_program;
    Recording_Shell m_shell;
    std::string m_shop;
    Database_Browser_Window *m_window = nullptr;
};

TEST_F(Database_Browser, ListsPlainTablesUnderTheFilesName)
{
    ASSERT_TRUE(m_window);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("数据库浏览器"));
    Open_File(m_shop);
    // The open dialog is the only one shown and its text is the file-type filter, so opening asked
    // once and raised no box.
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("请选择要打开的数据库"));
    EXPECT_EQ(shown[0].text, G("数据库文件(*.mdb)|*.mdb|所有文件(*.*)|*.*"));
    // One top-level item, named after the file alone without its folders and expanded at once,
    // with the tables as its children.
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Codec::From_Unicode(Tree()->topLevelItem(0)->text(0)), G("商店.db"));
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(Child_Texts(), (std::vector<std::string> {G("货品"), G("it's \"odd\" [表]"), G("空表")})); // no view
    EXPECT_EQ(m_window->Database_Path(), m_shop);

    // Clicking the root changes nothing in the record area.
    Choose_Table(G("货品"));
    // Choosing the root after a table leaves the grid and current table name from the table
    // choice: the 5 rows of 货品 stay.
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    EXPECT_EQ(Grid()->model()->rowCount(), 5);
    EXPECT_EQ(m_window->Current_Table_Name(), G("货品"));
}

TEST_F(Database_Browser, AFileWithoutReadableTablesShowsItsRootAloneAndSaysWhy)
{
    // Both byte strings are read first so the cases below can cut copies of a sound SQLite file
    // and a sound Access file.
    const std::string shop_bytes = Files::Read_File(m_shop);
    const std::string access_bytes = Files::Read_File(Access_Fixture("Monitor.mdb"));
    const std::string not_database = G("这个文件不是数据库文件。");
    const std::string cut = G("数据库文件不完整,文件的后面部分已经丢失。");
    struct Case
    {
        const char *name;
        std::string bytes;
        std::string reason;
    };
    // The cases are text that is no database, the SQLite file cut to 700, 100 and 10 bytes, an
    // Access file cut to 5000 bytes, and an empty file; all cut files share one reason, while an
    // empty file has its own.
    const std::vector<Case> cases {{"notes.mdb", "just some text, not a database", not_database},
                                   {"cut.db", shop_bytes.substr(0, 700), cut},
                                   {"header.db", shop_bytes.substr(0, 100), cut},
                                   {"magic.db", shop_bytes.substr(0, 10), cut},
                                   {"cut.mdb", access_bytes.substr(0, 5000), cut},
                                   {"empty.mdb", "", G("这个文件是空的(0 字节),不是数据库文件。")}};
    for (const Case &c : cases) {
        const std::string path = m_program.Path(c.name);
        ASSERT_TRUE(Files::Write_File(path, c.bytes));
        Open_File(path);
        ASSERT_EQ(Tree()->topLevelItemCount(), 1) << c.name;
        EXPECT_EQ(Codec::From_Unicode(Tree()->topLevelItem(0)->text(0)), c.name);
        EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 0) << c.name;
        EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded()) << c.name;
        // Exactly one box per failed open, with the reason after a newline, and the status label
        // repeats that reason.
        EXPECT_EQ(Boxes(), std::vector<std::string> {G("打开数据库失败!\n") + c.reason + "|" + G("打开失败") + "|48"})
            << c.name;
        EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), c.reason) << c.name;
    }
    // A whole database without tables says nothing; the status line is cleared.
    const std::string no_tables = m_program.Path("none.db");
    // A database holding only a view opens with no tables: its root is expanded, no box is shown,
    // and the status label loses the reason the last case left there.
    Run_Sql(no_tables, "CREATE VIEW v AS SELECT 1;");
    Open_File(no_tables);
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");
    // The root's text is what follows the last separator of either kind.
    m_window->List_Tables("D:\\data\\shop.mdb");
    EXPECT_EQ(Codec::From_Unicode(Tree()->topLevelItem(0)->text(0)), "shop.mdb");
    EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded());
    m_window->List_Tables("D:/data/shop.mdb");
    EXPECT_EQ(Codec::From_Unicode(Tree()->topLevelItem(0)->text(0)), "shop.mdb");
    EXPECT_EQ(Boxes().size(), 2u); // not found, twice
}

// Access files damaged in each way, beside an SQLite table whose module is missing: each says why
// it shows no tables or no records, and a sound table chosen next clears the reason.
TEST_F(Database_Browser, DamagedAccessFilesAndUnreadableTablesSayWhy)
{
    const std::string bytes = Files::Read_File(Access_Fixture("testodbc.mdb"));
    const std::string whole = Files::Read_File(Access_Fixture("Monitor.mdb")); // of whole pages
    // Over 80000 bytes, so the cut at 79000 bytes really drops the end of the file.
    ASSERT_GT(bytes.size(), 80000u);
    ASSERT_EQ(whole.size() % 4096, 0u);
    // Both copies keep the first 4096-byte page of the whole file and are grown to its full
    // length, one with bytes computed from their offsets, so the content is the same on every run,
    // the other with zeros.
    std::string random = whole.substr(0, 4096), zeroed = whole.substr(0, 4096);
    for (size_t i = random.size(); i < whole.size(); ++i)
        random += char((i * 2654435761u) >> 13);
    zeroed.resize(whole.size(), '\0');
    const std::string damaged = G("数据库文件已损坏,读不出其中的表。");
    const std::string table_damaged = G("无法读取这个表,数据库文件可能已损坏。");
    struct Case
    {
        const char *name;
        std::string bytes;
        bool lists_table; // the table is listed, opening it fails with table_damaged
        std::string reason;
    };
    // The cut files still list table FPdev and fail only when it is opened; the files with a sound
    // first page and a damaged rest list no tables at all.
    const std::vector<Case> cases {{"half.mdb", bytes.substr(0, bytes.size() / 2), true, table_damaged},
                                   {"pages.mdb", bytes.substr(0, 79000), true, table_damaged},
                                   {"random.mdb", random, false, damaged},
                                   {"zeroed.mdb", zeroed, false, damaged}};
    for (const Case &c : cases) {
        const std::string path = m_program.Path(c.name);
        ASSERT_TRUE(Files::Write_File(path, c.bytes));
        Open_File(path);
        if (c.lists_table) {
            EXPECT_TRUE(Boxes().empty()) << c.name;
            ASSERT_EQ(Child_Texts(), std::vector<std::string> {"FPdev"}) << c.name;
            Choose_Table("FPdev");
            // A failed table open leaves the grid without columns.
            EXPECT_EQ(Grid()->model()->columnCount(), 0) << c.name;
            EXPECT_EQ(Boxes(), std::vector<std::string> {G("打开表失败!\n") + c.reason + "|" + G("打开失败") + "|48"})
                << c.name;
        } else {
            EXPECT_EQ(Child_Texts(), std::vector<std::string> {}) << c.name;
            EXPECT_EQ(Boxes(),
                      std::vector<std::string> {G("打开数据库失败!\n") + c.reason + "|" + G("打开失败") + "|48"})
                << c.name;
        }
        // In every case the status label keeps the reason the box gave.
        EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), c.reason) << c.name;
    }
    // An SQLite table whose module this program does not have.
    Run_Sql(m_shop, "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('table', 'v', 'v', 0, "
                    "'CREATE VIRTUAL TABLE v USING no_such_module(a)');");
    Open_File(m_shop);
    Choose_Table("v");
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start is compared; the title and flags follow it in the joined string.
    EXPECT_TRUE(boxes[0].starts_with(G("打开表失败!\n") + "no such module: no_such_module")) << boxes[0];
    EXPECT_NE(Controls::Caption(C<QLabel>("标签_日期说明")), "");
    // A sound table chosen next fills the grid, shows no box and empties the status label.
    Choose_Table(G("货品"));
    EXPECT_EQ(Grid()->model()->rowCount(), 5);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");
}

TEST_F(Database_Browser, ChoosingATableFillsComboColumnsAndRows)
{
    Open_Shop();
    auto *combo = C<QComboBox>("组合框_字段显示");
    // The combo lists the four field names with the first one chosen, and the grid shows the same
    // four columns.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("品名"));
    ASSERT_EQ(Grid()->model()->columnCount(), 4);
    EXPECT_EQ(Grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("备注"));
    // Column 2, 数量, is 100 wide.
    EXPECT_EQ(Grid()->columnWidth(2), 100);
    ASSERT_EQ(Grid()->model()->rowCount(), 5);
    EXPECT_EQ(Cell(1, 1), G("梨"));
    EXPECT_EQ(Cell(1, 3), "O'Brien \"quoted\"");
    EXPECT_EQ(Cell(3, 3), ""); // NULL
    // After choosing a table no record is chosen: save button and editor are disabled, the value
    // list is empty and the remembered field row is -1.
    EXPECT_FALSE(C<QPushButton>("按钮_修改记录")->isEnabled());
    EXPECT_FALSE(Editor()->isEnabled());
    EXPECT_EQ(Values()->topLevelItemCount(), 0);
    EXPECT_EQ(m_window->Remembered_Field_Row(), -1);

    // Quotes and brackets in table and field names.
    Choose_Table(G("it's \"odd\" [表]"));
    // The field name a"b shows its quote as stored, and the cell of the field with the long name
    // reads y.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("a\"b"));
    EXPECT_EQ(Cell(0, 1), "y");
}

TEST_F(Database_Browser, RecordViewRemembersTheFieldRowAndStaysOnExistingRecords)
{
    Open_Shop();
    Click_Grid_Row(0);
    ASSERT_EQ(Values()->topLevelItemCount(), 4);
    EXPECT_EQ(Codec::From_Unicode(Values()->topLevelItem(1)->text(0)), G("品名"));
    EXPECT_EQ(Value_Cell(1), G("苹果"));
    EXPECT_FALSE(Editor()->isEnabled()); // no row remembered after choosing the table

    // Choosing field row 1 enables the editor and puts 苹果 in it; the window remembers that row.
    Click_Field_Row(1);
    EXPECT_TRUE(Editor()->isEnabled());
    EXPECT_EQ(Editor_Text(), G("苹果"));
    // Moving to the next record keeps field row 1 chosen, so the editor follows to the same field
    // of record 2.
    Click("按钮_记录_下一条");
    EXPECT_EQ(Grid_Row(), 1);
    EXPECT_EQ(Values()->currentItem(), Values()->topLevelItem(1));
    EXPECT_EQ(Editor_Text(), G("梨"));

    struct Step
    {
        const char *button;
        int row;
    };
    // Last goes to 4; next at the end stays at 4; first goes to 0; previous at the start stays at
    // 0; next goes to 1. Value_Cell(0) is the id, row + 1 since ids are 1..5, and the editor shows
    // field 1 of each row.
    for (const Step step : {Step {"按钮_记录_尾记录", 4}, Step {"按钮_记录_下一条", 4}, Step {"按钮_记录_首记录", 0},
                            Step {"按钮_记录_上一条", 0}, Step {"按钮_记录_下一条", 1}}) {
        Click(step.button);
        EXPECT_EQ(Grid_Row(), step.row) << step.button;
        EXPECT_EQ(Value_Cell(0), std::to_string(step.row + 1)) << step.button;
        EXPECT_EQ(Editor_Text(), Cell(step.row, 1)) << step.button;
    }

    // A new table forgets the row; the navigation on an empty table does nothing.
    Choose_Table(G("空表"));
    EXPECT_EQ(m_window->Remembered_Field_Row(), -1);
    for (const char *button : {"按钮_记录_首记录", "按钮_记录_上一条", "按钮_记录_下一条", "按钮_记录_尾记录"})
        Click(button);
    EXPECT_EQ(Grid_Row(), -1);
    EXPECT_EQ(Values()->topLevelItemCount(), 0);
}

TEST_F(Database_Browser, AnEditIsSavedIntoTheRecordShown)
{
    Open_Shop();
    Click_Grid_Row(2);
    Click_Field_Row(3);
    // The text holds quotes, a semicolon and a statement; the checks below want it stored
    // character for character and nothing else in the table changed.
    Controls::Set_Caption(Editor(), G("半价 'it''s' \"x\"; DROP TABLE 货品"));
    // An export in between leaves the record set on its last record; the save still lands on row 2.
    Export("按钮_记录_导出所有记录", m_program.Path("all.txt"));
    // Drops the dialogs the export showed, so Boxes below sees only what the save shows.
    Dialog_Script::Take_Shown();
    Click("按钮_修改记录");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(m_shop, "SELECT \"备注\" FROM \"货品\" WHERE id = 3"), "半价 'it''s' \"x\"; DROP TABLE 货品");
    // Record 5, where the export left the record set, keeps its old note, so the save went to id
    // 3, the row shown.
    EXPECT_EQ(Stored(m_shop, "SELECT \"备注\" FROM \"货品\" WHERE id = 5"), "last");
    // The value list and the grid both show the new text without a new choice.
    EXPECT_EQ(Value_Cell(3), G("半价 'it''s' \"x\"; DROP TABLE 货品"));
    EXPECT_EQ(Cell(2, 3), G("半价 'it''s' \"x\"; DROP TABLE 货品"));
}

// Another file put in the open one's place (copied over it, renamed onto it) with the same change
// counter and schema cookie, and a record changed by another program: an edit is refused with a
// box and nothing is written, and the grid follows the file now there.
TEST_F(Database_Browser, AnEditWritesOnlyIntoTheRecordShownInTheFileShown)
{
    const std::string shown = m_program.Path("shown.db"), other = m_program.Path("other.db");
    // Each %s takes the table name, so make fills any table with rows (1, '1', 'one') and (2, '2',
    // 'two').
    const char *const rows = "INSERT INTO %s VALUES (1, '1', 'one'); INSERT INTO %s VALUES (2, '2', 'two');";
    // Creates the file with its table in one script and inserts the two rows in a second.
    const auto make = [&](const std::string &path, const std::string &create, const char *table) {
        Run_Sql(path, create);
        char sql[200];
        std::snprintf(sql, sizeof sql, rows, table, table);
        Run_Sql(path, sql);
    };
    const std::string table = G("表");
    // Each pass builds both files anew and shows field 1 of record 2 in 表; the other file then
    // takes the shown one's place, written over it in the false pass and renamed onto it in the
    // true pass.
    for (const bool rename : {false, true}) {
        Files::Delete_File(shown);
        Files::Delete_File(other);
        make(shown, "CREATE TABLE 表 (编号 INTEGER PRIMARY KEY, 名, 值);", "表");
        make(other, "CREATE TABLE 别的 (i INTEGER PRIMARY KEY, a, b);", "别的");
        Open_File(shown);
        Choose_Table(table);
        Click_Grid_Row(1);
        Click_Field_Row(1);
        ASSERT_EQ(Editor_Text(), "2");
        const std::string other_bytes = Files::Read_File(other);
        if (rename) {
            // rename replaces the directory entry, so the path now names a different file from the
            // one first opened.
            ASSERT_EQ(std::rename(Files::Native_Path(other).c_str(), Files::Native_Path(shown).c_str()), 0);
        } else {
            // in|out opens the existing file without truncating it and writes the other file's
            // bytes over it, so the file keeps its identity while its content becomes the other
            // database.
            std::ofstream over(Files::Native_Path(shown), std::ios::binary | std::ios::in | std::ios::out);
            over.write(other_bytes.data(), std::streamsize(other_bytes.size()));
        }
        // Typing changes the editor's text, so the save has something to write.
        Editor()->insertPlainText(QStringLiteral("EDITED"));
        Click("按钮_修改记录");
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << rename;
        EXPECT_TRUE(boxes[0].starts_with(G("修改数据失败!"))) << rename;
        // The file equals the other file byte for byte, so the refused save wrote nothing.
        EXPECT_EQ(Files::Read_File(shown), other_bytes) << rename;
        // Presses last-record up to 100 times until the grid has caught up with the file, which
        // has no table 表.
        for (int i = 0; i < 100 && Grid()->model()->rowCount() != 0; ++i)
            Click("按钮_记录_尾记录");
        EXPECT_EQ(Grid()->model()->rowCount(), 0) << rename; // the table is not in the file now there
    }
    // The record shown changed by another program between showing and saving: refused, kept.
    make(m_program.Path("third.db"), "CREATE TABLE t (i INTEGER PRIMARY KEY, a, b);", "t");
    Open_File(m_program.Path("third.db"));
    Choose_Table("t");
    Click_Grid_Row(0);
    Click_Field_Row(2);
    // Another connection changes field b of record 1 after it is shown and before the save; the
    // save is refused and the other program's value stays.
    Run_Sql(m_program.Path("third.db"), "UPDATE t SET b = 'elsewhere' WHERE i = 1;");
    Editor()->insertPlainText(QStringLiteral("mine"));
    Click("按钮_修改记录");
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(G("修改数据失败!"))) << boxes[0];
    EXPECT_EQ(Stored(m_program.Path("third.db"), "SELECT b FROM t WHERE i = 1"), "elsewhere");
}

TEST_F(Database_Browser, RefusedEditsShowTheFailureAndTheReason)
{
    Open_Shop();
    Click_Grid_Row(1);
    Click_Field_Row(2);
    // "twenty" in the integer field 数量 is refused: the box starts with the failure, ends with
    // title and flags, holds a reason in between, and the value list, grid and file keep 20.
    Controls::Set_Caption(Editor(), "twenty");
    Click("按钮_修改记录");
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(G("修改数据失败!") + "\n")) << Codec::To_Utf8(boxes[0]);
    EXPECT_TRUE(boxes[0].ends_with("|" + G("修改失败") + "|48"));
    // Longer than the same box with an empty reason, so some reason text stands between the
    // newline and the title.
    EXPECT_GT(boxes[0].size(), G("修改数据失败!\n|修改失败|48").size()) << "the reason is shown";
    EXPECT_EQ(Value_Cell(2), "20");
    EXPECT_EQ(Cell(1, 2), "20");
    EXPECT_EQ(Stored(m_shop, "SELECT \"数量\" FROM \"货品\" WHERE id = 2"), "20");

    // A file another program holds locked refuses the save (after a short wait), then takes it.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(Files::Native_Path(m_shop).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Controls::Set_Caption(Editor(), "21");
    Click("按钮_修改记录");
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(G("修改数据失败!") + "\n")) << Codec::To_Utf8(boxes[0]);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Click("按钮_修改记录");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(m_shop, "SELECT \"数量\" FROM \"货品\" WHERE id = 2"), "21");

    // A file opened read-only refuses every edit (only where permissions bind: not for root).
    ASSERT_TRUE(Files::Set_Read_Only(m_shop, true));
    if (::access(Files::Native_Path(m_shop).c_str(), W_OK) == 0)
        return;
    // Opened again after the permission change, so the window sees a read-only file.
    Open_Shop();
    Click_Grid_Row(0);
    Click_Field_Row(3);
    Controls::Set_Caption(Editor(), "new");
    Click("按钮_修改记录");
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(G("修改数据失败!") + "\n"));
    EXPECT_EQ(Stored(m_shop, "SELECT \"备注\" FROM \"货品\" WHERE id = 1"), "red");
}

TEST_F(Database_Browser, AccessFilesAreBrowsedAndRefuseEveryEdit)
{
    const std::string path = Access_Fixture("testodbc.mdb");
    // Kept to show the refused edit left the Access file's bytes untouched.
    const std::string before = Files::Read_File(path);
    Open_File(path);
    EXPECT_EQ(Child_Texts(), std::vector<std::string> {"FPdev"});
    Choose_Table("FPdev");
    ASSERT_EQ(Grid()->model()->rowCount(), 8);
    EXPECT_EQ(Cell(7, 1), "Jonas Maebe");
    Click_Grid_Row(7);
    Click_Field_Row(1);
    EXPECT_EQ(Editor_Text(), "Jonas Maebe");
    Controls::Set_Caption(Editor(), "Someone Else");
    Click("按钮_修改记录");
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Access files get their own reason: they can only be browsed.
    EXPECT_EQ(boxes[0], G("修改数据失败!\nAccess 数据库文件只能浏览,不能修改。|修改失败|48"));
    EXPECT_EQ(Cell(7, 1), "Jonas Maebe");
    EXPECT_EQ(Files::Read_File(path), before);

    // Keyword van in field 1 finds the one record whose name holds Van, so the match ignores case.
    C<QLineEdit>("编辑框_关键字")->setText(QStringLiteral("van"));
    C<QComboBox>("组合框_字段显示")->setCurrentIndex(1);
    Click("按钮_查找关键字");
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "Michael Van Canneyt");
    // The search result is what the export writes.
    const std::string out = m_program.Path("found.txt");
    // The export after a search writes the one record found; no record number 2 appears.
    Export("按钮_记录_导出所有记录", out);
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录成功!|导出成功|0")});
    const std::string text = Files::Read_File(out);
    EXPECT_TRUE(text.starts_with(G("当前记录数:1\r\n"))) << text;
    EXPECT_NE(text.find(": Michael Van Canneyt\r\n"), std::string::npos);
    EXPECT_EQ(text.find(G("当前记录数:2")), std::string::npos);
}

struct Search_Case
{
    // field is the combo index of the searched field, keyword the text typed, ids the id cells of
    // the grid's rows after the search, in order.
    int field;
    const char *keyword; // UTF-8
    std::vector<std::string> ids;
};

class Database_Browser_Search : public Database_Browser, public ::testing::WithParamInterface<Search_Case>
{
};

TEST_P(Database_Browser_Search, FindsTheRecordsWhoseFieldHoldsTheKeyword)
{
    // A record and field row 1 are chosen first, so the checks can see the search empty the value
    // list and disable the editor yet keep the remembered row 1.
    const Search_Case &c = GetParam();
    Open_Shop();
    Click_Grid_Row(0);
    Click_Field_Row(1);
    C<QComboBox>("组合框_字段显示")->setCurrentIndex(c.field);
    C<QLineEdit>("编辑框_关键字")->setText(QString::fromUtf8(c.keyword));
    Click("按钮_查找关键字");
    std::vector<std::string> ids;
    for (int row = 0; row < Grid()->model()->rowCount(); ++row)
        ids.push_back(Cell(row, 0));
    EXPECT_EQ(ids, c.ids) << c.keyword;
    // All four columns stay; the search filters rows only.
    EXPECT_EQ(Grid()->model()->columnCount(), 4);
    EXPECT_FALSE(Editor()->isEnabled());
    EXPECT_EQ(Values()->topLevelItemCount(), 0);
    EXPECT_EQ(m_window->Remembered_Field_Row(), 1);
    // The table still has 5 records, so keywords that look like SQL changed nothing.
    EXPECT_EQ(Stored(m_shop, "SELECT count(*) FROM \"货品\""), "5");
}

// The cases are a Chinese character, lower-case o'brien, a double quote, SQL-like text that
// matches nothing, [%] finding only the note with a percent sign, "0" in the counts 10 to 50
// finding all five, and the empty keyword.
INSTANTIATE_TEST_SUITE_P(
    Keywords, Database_Browser_Search,
    ::testing::Values(Search_Case {1, "果", {"1"}}, Search_Case {3, "o'brien", {"2"}}, Search_Case {3, "\"", {"2"}},
                      Search_Case {3, "\" or \"\"=\"", {}}, Search_Case {3, "'; DROP TABLE 货品; --", {}},
                      Search_Case {3, "[%]", {"3"}}, Search_Case {2, "0", {"1", "2", "3", "4", "5"}},
                      Search_Case {3, "", {"1", "2", "3", "5"}})); // NULL holds no text, not even ""

TEST_F(Database_Browser, ExportsRecordsInTheExportTextLayout)
{
    Open_Shop();
    const std::string all = m_program.Path(G("导出/全部.txt"));
    Files::Create_Folder(m_program.Path(G("导出")));
    Export("按钮_记录_导出单条记录", all); // no current row: every record
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录成功!|导出成功|0")});
    const std::string text = Files::Read_File(all);
    const std::string rule = std::string(30, '-') + "\r\n";
    // Builds one line of a record: field name, blanks, ": ", value and CRLF; the blanks bring each
    // name to 20 bytes, e.g. "id" is 2 + 18.
    auto line = [](const char *name, int blanks, const char *value) {
        return G(name) + std::string(size_t(blanks), ' ') + ": " + G(value) + "\r\n";
    };
    // A record is its number line, a rule of 30 dashes, one line per field, another rule and an
    // empty line, each ending in CRLF.
    const std::string first = G("当前记录数:1\r\n") + rule + line("id", 18, "1") + line("品名", 16, "苹果") +
                              line("数量", 16, "10") + line("备注", 16, "red") + rule + "\r\n";
    EXPECT_TRUE(text.starts_with(first)) << Codec::To_Utf8(text);
    EXPECT_NE(text.find(G("当前记录数:5\r\n")), std::string::npos);
    EXPECT_TRUE(text.ends_with(line("备注", 16, "last") + rule + "\r\n"));

    // With a current row, the single-record export writes that record only; its number line says
    // 2, the row's place counted from 1.
    Click_Grid_Row(1);
    const std::string one = m_program.Path("one.txt");
    Export("按钮_记录_导出单条记录", one);
    EXPECT_EQ(Files::Read_File(one), G("当前记录数:2\r\n") + rule + line("id", 18, "2") + line("品名", 16, "梨") +
                                         line("数量", 16, "20") + line("备注", 16, "O'Brien \"quoted\"") + rule +
                                         "\r\n");

    // A field name of 20 bytes or more gets no blanks.
    Choose_Table(G("it's \"odd\" [表]"));
    Export("按钮_记录_导出所有记录", one);
    // a"b is 3 bytes and gets 17 blanks; the long name gets none.
    EXPECT_EQ(Files::Read_File(one), G("当前记录数:1\r\n") + rule + line("a\"b", 17, "x") +
                                         line("超过二十个字节的字段名字啊", 0, "y") + rule + "\r\n");

    // Nothing to export: the failure, and no file.
    Choose_Table(G("空表"));
    // Earlier dialogs are dropped so Boxes shows only the export's failure; no file is made for an
    // empty table.
    Dialog_Script::Take_Shown();
    const std::string none = m_program.Path("none.txt");
    Export("按钮_记录_导出所有记录", none);
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录失败!|导出失败|48")});
    EXPECT_FALSE(Files::Exists(none));
    // A file that cannot be written: the failure, and the old file stays whole.
    Choose_Table(G("货品"));
    // A target in a folder that does not exist fails with the same box.
    Export("按钮_记录_导出所有记录", m_program.Path("no/such/folder/x.txt"));
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录失败!|导出失败|48")});
}

TEST_F(Database_Browser, CloseEmptiesTreeGridAndPath)
{
    Open_Shop();
    Click_Grid_Row(0);
    Click_Field_Row(0);
    // Closing empties tree, grid columns and rows, combo and value list, disables save and clears
    // the editor; Database_Path becomes a single blank while Current_Table_Name still holds the
    // last table.
    Click("按钮_关闭数据库");
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(Grid()->model()->columnCount(), 0);
    EXPECT_EQ(Grid()->model()->rowCount(), 0);
    EXPECT_EQ(C<QComboBox>("组合框_字段显示")->count(), 0);
    EXPECT_EQ(Values()->topLevelItemCount(), 0);
    EXPECT_FALSE(C<QPushButton>("按钮_修改记录")->isEnabled());
    EXPECT_EQ(Editor_Text(), "");
    EXPECT_EQ(m_window->Database_Path(), " ");
    EXPECT_EQ(m_window->Current_Table_Name(), G("货品"));
    // With nothing open, the last-record and search buttons leave the grid empty.
    Click("按钮_记录_尾记录");
    Click("按钮_查找关键字");
    EXPECT_EQ(Grid()->model()->rowCount(), 0);
}

TEST_F(Database_Browser, ResizingKeepsTheDistancesToTheRightAndBottom)
{
    struct Geometry
    {
        const char *name;
        QRect rect;
    };
    // Records each named control's geometry in the listed order, so before and after compare by
    // index.
    auto geometry = [&] {
        std::vector<Geometry> all;
        for (const char *name :
             {"列表框_字段显示", "外形框_背景2", "标签_日期说明", "标签_标题背景", "编辑框_关键字", "编辑框_记录修改",
              "按钮_修改记录", "按钮_查找关键字", "树型框_表显示", "外形框_记录位置", "列表框_记录显示"})
            all.push_back({name, C<QWidget>(name)->geometry()});
        return all;
    };
    const std::vector<Geometry> before = geometry();
    // Wider by 100 and taller by 40; each control must move or grow by its entry in change.
    m_window->resize(m_window->width() + 100, m_window->height() + 40);
    const std::vector<Geometry> after = geometry();
    // Each entry is the change of x, y, width and height: 列表框_字段显示 grows 100 wide and 40 tall,
    // 按钮_修改记录 moves 40 down and widens by 100, 按钮_查找关键字 moves 100 right, 树型框_表显示 only grows 40
    // tall.
    const std::map<std::string, QRect> change {
        {"列表框_字段显示", {0, 0, 100, 40}}, {"外形框_背景2", {0, 0, 100, 40}},   {"标签_日期说明", {0, 40, 100, 0}},
        {"标签_标题背景", {0, 0, 100, 0}},    {"编辑框_关键字", {0, 0, 100, 0}},   {"编辑框_记录修改", {0, 40, 100, 0}},
        {"按钮_修改记录", {0, 40, 100, 0}},   {"按钮_查找关键字", {100, 0, 0, 0}}, {"树型框_表显示", {0, 0, 0, 40}},
        {"外形框_记录位置", {0, 40, 0, 0}},   {"列表框_记录显示", {0, 40, 0, 0}}};
    for (size_t i = 0; i < before.size(); ++i) {
        const QRect d = change.at(before[i].name);
        const QRect b = before[i].rect, a = after[i].rect;
        // The four differences go into a QRect so one comparison checks them all.
        EXPECT_EQ(QRect(a.x() - b.x(), a.y() - b.y(), a.width() - b.width(), a.height() - b.height()), d)
            << before[i].name;
    }
}

TEST_F(Database_Browser, ClosingFollowsTheToolContract)
{
    // The counter is reset so only these two destroys count: the window the fixture loaded raises
    // it to 1, while a window loaded again and marked from_menu through Keep_Opening leaves it at
    // 1.
    m_shell.restored = 0;
    Windows::Destroy<Database_Browser_Window>();
    EXPECT_EQ(m_shell.restored, 1);
    Windows::Load<Database_Browser_Window>()->Keep_Opening({.from_menu = true});
    Windows::Destroy<Database_Browser_Window>();
    EXPECT_EQ(m_shell.restored, 1);
}

TEST_F(Database_Browser, OddValuesAndWideTables)
{
    std::string columns, values;
    // 500 columns named 列0..列499 holding 0..499.
    for (int i = 0; i < 500; ++i) {
        columns += (i ? ", " : "") + std::string("\"列") + std::to_string(i) + "\"";
        values += (i ? ", " : "") + std::to_string(i);
    }
    // 10 << 20 is 10485760 bytes of m, in one line.
    const std::string memo(10 << 20, 'm');
    // Record 1 holds a NUL between a and b; record 2 the memo; record 3 turns hex(zeroblob(5 <<
    // 20)), 10485760 zeros, into l plus CRLF per "00" pair, 5242880 × 3 = 15 << 20 bytes in many
    // lines.
    Run_Sql(m_shop, "CREATE TABLE wide (" + columns + "); INSERT INTO wide VALUES (" + values +
                        ");"
                        "CREATE TABLE odd (id INTEGER PRIMARY KEY, v TEXT);"
                        "INSERT INTO odd VALUES (1, 'a' || char(0) || 'b'), (2, '" +
                        memo + "'), (3, replace(hex(zeroblob(5 << 20)), '00', 'l' || char(13, 10)));");
    Open_File(m_shop);
    Choose_Table("wide");
    EXPECT_EQ(Grid()->model()->columnCount(), 500);
    Click_Grid_Row(0);
    // The last of the 500 fields shows 499.
    Click_Field_Row(499);
    EXPECT_EQ(Editor_Text(), "499");

    Choose_Table("odd");
    Click_Grid_Row(0);
    Click_Field_Row(1);
    // The editor keeps the NUL, all 3 bytes.
    EXPECT_EQ(Editor_Text(), std::string("a\0b", 3));
    // A value of megabytes, in one line and in many: the grid and the editor show its start, the
    // status line says the rest is not shown, and what is typed goes in with the rest kept.
    const std::string lines_hex = Stored(m_shop, "SELECT hex(v) FROM odd WHERE id = 3");
    // For records 2 and 3 in turn: grid cell cut to 1024 bytes, editor at most 32768 characters,
    // status label naming the whole size in bytes; then ! is typed at the start and saved with no
    // box.
    for (const int row : {1, 2}) {
        Click("按钮_记录_下一条");
        ASSERT_EQ(Grid_Row(), row);
        EXPECT_EQ(Cell(row, 1).size(), size_t(1024)) << row;
        EXPECT_LE(Editor()->toPlainText().size(), 32768) << row;
        const std::string whole = std::to_string(row == 1 ? memo.size() : 15u << 20);
        EXPECT_NE(Controls::Caption(C<QLabel>("标签_日期说明")).find(whole), std::string::npos) << row;
        QTextCursor cursor = Editor()->textCursor();
        cursor.movePosition(QTextCursor::Start);
        Editor()->setTextCursor(cursor);
        Editor()->insertPlainText(QStringLiteral("!"));
        Click("按钮_修改记录");
        EXPECT_TRUE(Boxes().empty()) << row;
    }
    // The stored value is one byte longer, starts with !, and holds no other byte than m after it,
    // so the save kept the part not shown.
    EXPECT_EQ(
        Stored(m_shop, "SELECT length(v) = " + std::to_string(memo.size() + 1) +
                           " AND v = '!' || substr(v, 2) AND substr(v, 2) NOT GLOB '*[^m]*' FROM odd WHERE id = 2"),
        "1");
    // 21, the hex of !, stands in front of the old hex, so the many lines are kept whole.
    EXPECT_TRUE(Stored(m_shop, "SELECT hex(v) FROM odd WHERE id = 3") == "21" + lines_hex);
    Click("按钮_记录_首记录");
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), ""); // a short value again
}

TEST_F(Database_Browser, ALargeTableShowsItsFirstRowsAtOnceAndTheRestAsCounted)
{
    // n runs 0..59999, so row r shows "row r".
    Run_Sql(m_shop, "CREATE TABLE big (n INTEGER, t TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 59999) "
                    "INSERT INTO big SELECT x, 'row ' || x FROM c;");
    Open_File(m_shop);
    Choose_Table("big");
    // Choosing shows a first batch at once, fewer than all 60000, whose last row matches its
    // index.
    const int first = Grid()->model()->rowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 60000);
    EXPECT_EQ(Cell(first - 1, 1), "row " + std::to_string(first - 1));
    // Pumps events up to 1000 times; the rest is counted between events with no click.
    for (int i = 0; i < 1000 && Grid()->model()->rowCount() < 60000; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Grid()->model()->rowCount(), 60000); // counted on between window events

    // Chosen again; last-record counts to the end at once, to row 59999.
    Choose_Table("big");
    Click("按钮_记录_尾记录"); // counts to the end at once
    EXPECT_EQ(Grid_Row(), 59999);
    EXPECT_EQ(Value_Cell(1), "row 59999");
    // Searching field t for a keyword ending in an underscore returns 10 rows, 59990 to 59999, so
    // the underscore matches any one character.
    C<QLineEdit>("编辑框_关键字")->setText(QStringLiteral("row 5999_"));
    C<QComboBox>("组合框_字段显示")->setCurrentIndex(1);
    Click("按钮_查找关键字");
    Click("按钮_记录_尾记录");
    EXPECT_EQ(Grid()->model()->rowCount(), 10);
    EXPECT_EQ(Cell(9, 0), "59999");
}

TEST_F(Database_Browser, EverySearchResultShowsItsValuesAndExportsWhole)
{
    // Records with x % 9500 == 7 get "needle": 7, 9507, ..., 95007, 11 in all since 7 + 9500 × 10
    // ≤ 100000 < 7 + 9500 × 11.
    Run_Sql(m_shop, "CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                    "INSERT INTO big SELECT x, CASE WHEN x % 9500 = 7 THEN 'needle ' || x ELSE 'hay ' || x END "
                    "FROM c;");
    Open_File(m_shop);
    Choose_Table("big");
    C<QComboBox>("组合框_字段显示")->setCurrentIndex(1);
    C<QLineEdit>("编辑框_关键字")->setText(QStringLiteral("needle"));
    Click("按钮_查找关键字");
    Grid()->viewport()->repaint(); // the first rows are shown while the rest are counted
    // Pumps events, at most 1000 times, until all 11 results are counted.
    for (int i = 0; i < 1000 && Grid()->model()->rowCount() < 11; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(Grid()->model()->rowCount(), 11);
    // Row r holds needle r × 9500 + 7, e.g. row 1 is 9507; clicking it shows both fields with the
    // id first.
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(Cell(row, 1), "needle " + std::to_string(row * 9500 + 7)) << row;
        Click_Grid_Row(row);
        ASSERT_EQ(Values()->topLevelItemCount(), 2) << row;
        EXPECT_EQ(Value_Cell(0), std::to_string(row * 9500 + 7));
    }
    const std::string out = m_program.Path("found.txt");
    Export("按钮_记录_导出所有记录", out);
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录成功!|导出成功|0")});
    const std::string text = Files::Read_File(out);
    // The export holds every result, not only the first batch shown.
    for (int row = 0; row < 11; ++row)
        EXPECT_NE(text.find(": needle " + std::to_string(row * 9500 + 7) + "\r\n"), std::string::npos) << row;
}

TEST_F(Database_Browser, ADamagedFileSaysSoOnceAndShowsWhatCanBeRead)
{
    Run_Sql(m_shop, "CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                    "INSERT INTO big SELECT x, 'row ' || x FROM c;");
    // dbstat lists the b-tree pages; the 41st leaf page of big by page number is chosen, and lost
    // counts its records.
    const int page = std::stoi(Stored(m_shop, "SELECT pageno FROM dbstat WHERE name = 'big' AND pagetype = 'leaf' "
                                              "ORDER BY pageno LIMIT 1 OFFSET 40"));
    const int lost = std::stoi(Stored(m_shop, "SELECT ncell FROM dbstat WHERE pageno = " + std::to_string(page)));
    const int page_size = std::stoi(Stored(m_shop, "PRAGMA page_size"));
    std::string bytes = Files::Read_File(m_shop);
    // Pages are numbered from 1, so page p begins at (p - 1) × page_size; the whole page is
    // overwritten with Z.
    bytes.replace(size_t(page - 1) * size_t(page_size), size_t(page_size), std::string(size_t(page_size), 'Z'));
    ASSERT_TRUE(Files::Write_File(m_shop, bytes));

    Open_File(m_shop);
    Choose_Table("big");
    Click("按钮_记录_尾记录");
    // Every record but those of the damaged page is counted, and the last one still reads row
    // 20000.
    EXPECT_EQ(Grid()->model()->rowCount(), 20000 - lost);
    EXPECT_EQ(Value_Cell(1), "row 20000");
    QCoreApplication::processEvents();
    const std::string damaged = G("数据库文件已损坏,只显示能读出的记录。");
    // The damage is told once by a box and stays in the status label.
    EXPECT_EQ(Boxes(), std::vector<std::string> {damaged + "|" + G("数据库已损坏") + "|48"});
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), damaged);

    const std::string out = m_program.Path("damaged.txt");
    Export("按钮_记录_导出所有记录", out);
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出的记录不完整!\n数据库文件已损坏,只导出了能读出的记录。|") +
                                                 G("导出不完整") + "|48"}); // and the damage is told only once
    // The export's last number line is the count of readable records.
    EXPECT_NE(Files::Read_File(out).find(G("当前记录数:") + std::to_string(20000 - lost) + "\r\n"), std::string::npos);
    // Closing empties the status label.
    Click("按钮_关闭数据库");
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");
}

TEST_F(Database_Browser, BytesAndNullAreKeptWhenAFieldIsSavedUnchanged)
{
    // The record holds NULL in text field n and six bytes in blob field b.
    Run_Sql(m_shop, "CREATE TABLE kept (id INTEGER PRIMARY KEY, n TEXT, b BLOB);"
                    "INSERT INTO kept VALUES (1, NULL, x'DEADBEEF00FF');");
    Open_File(m_shop);
    Choose_Table("kept");
    Click_Grid_Row(0);
    Click_Field_Row(2);
    // A blob shows as its size and hex bytes, read-only, with saving disabled.
    EXPECT_EQ(Editor_Text(), G("(二进制数据 6 字节) DE AD BE EF 00 FF"));
    EXPECT_TRUE(Editor()->isReadOnly());
    EXPECT_FALSE(C<QPushButton>("按钮_修改记录")->isEnabled());
    // Field n, a NULL, is editable; saving it untouched keeps NULL and the blob keeps its bytes.
    Click_Field_Row(1);
    EXPECT_FALSE(Editor()->isReadOnly());
    ASSERT_TRUE(C<QPushButton>("按钮_修改记录")->isEnabled());
    Click("按钮_修改记录");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Stored(m_shop, "SELECT quote(n) || quote(b) FROM kept"), "NULLX'DEADBEEF00FF'");
    // Typed text replaces the NULL and the blob still stays.
    Controls::Set_Caption(Editor(), "typed");
    Click("按钮_修改记录");
    EXPECT_EQ(Stored(m_shop, "SELECT quote(n) || quote(b) FROM kept"), "'typed'X'DEADBEEF00FF'");
}

TEST_F(Database_Browser, AnExportLeavesNoScratchFileAndRemovesThoseOfKilledExports)
{
    Files::Create_Folder(m_program.Path("out"));
    // An export killed midway leaves nothing in the folder.
    int ready[2];
    // The pipe tells the parent when the child has written, so the kill lands in the middle of an
    // export.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child writes 1 MiB through Atomic_File for out/killed.txt, reports, and waits in
        // pause() until killed, never finishing the file.
        Atomic_File file(m_program.Path("out/killed.txt"));
        file.Write(std::string(1 << 20, 'x'));
        ::write(ready[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has written, then kills it with SIGKILL and reaps it.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The folder is empty: neither target nor scratch file.
    EXPECT_TRUE(Files::Find(m_program.Path("out/*")).empty());

    // A scratch file that a killed export left where unnamed files cannot be made goes with the
    // next export into that folder; one whose writer still runs, or that is not ours, stays.
    const std::string stale = "out/.zanto-" + std::to_string(writer) + "-5.tmp";
    const std::string running = "out/.zanto-" + std::to_string(::getppid()) + "-6.tmp";
    for (const std::string &name : {stale, running, std::string("out/export.txt.Ab12Cd")})
        ASSERT_TRUE(Files::Write_File(m_program.Path(name), "half"));
    Open_Shop();
    Export("按钮_记录_导出所有记录", m_program.Path("out/all.txt"));
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录成功!|导出成功|0")});
    EXPECT_FALSE(Files::Exists(m_program.Path(stale)));
    EXPECT_TRUE(Files::Exists(m_program.Path(running)));
    EXPECT_TRUE(Files::Exists(m_program.Path("out/export.txt.Ab12Cd")));
    // Left are running, the foreign file and the new all.txt, three in all.
    EXPECT_EQ(Files::Find(m_program.Path("out/*")).size(), 3u);
}

} // namespace

namespace {

// Line breaks of every kind and a no-break space: the editor shows each in its own form.
struct Kept_Text_Case
{
    // name labels the case in failure messages.
    const char *name;
    const char *sql; // the value as SQL
    const char *hex; // hex() of it
};

// Each row gives SQL for the value and its expected hex(); the test checks the stored hex against
// it before any edit.
const Kept_Text_Case Kept_Text_Cases[] = {
    {"CR LF", "'a' || char(13, 10) || 'b'", "610D0A62"},
    {"CR", "'a' || char(13) || 'b'", "610D62"},
    {"no-break space", "'a' || char(160) || 'b'", "61C2A062"},
    {"U+2028", "'a' || char(8232) || 'b'", "61E280A862"},
    {"U+2029", "'a' || char(8233) || 'b'", "61E280A962"},
    {"all, at the ends", "char(13, 10) || char(13) || char(160) || 'x' || char(8232) || char(8233) || char(13, 10)",
     "0D0A0DC2A078E280A8E280A90D0A"},
    {"U+FDD0", "char(13, 10) || char(64976) || char(13, 10)", "0D0AEFB7900D0A"},
    {"U+FDD1", "'a' || char(64977) || 'b'", "61EFB79162"},
    {"invalid UTF-8", "'a' || CAST(x'FF' AS TEXT) || 'b' || CAST(x'C3' AS TEXT)", "61FF62C3"},
};

TEST_F(Database_Browser, AValueSavedUntouchedOrWithOneCharacterTypedKeepsItsOtherCharacters)
{
    std::string rows;
    for (const Kept_Text_Case &c : Kept_Text_Cases)
        rows += std::string(rows.empty() ? "" : ", ") + "(" + c.sql + ")";
    Run_Sql(m_shop, "CREATE TABLE kept (id INTEGER PRIMARY KEY, v TEXT); INSERT INTO kept (v) VALUES " + rows + ";");
    Open_File(m_shop);
    Choose_Table("kept");
    const auto stored_hex = [&](int row) {
        return Stored(m_shop, "SELECT hex(v) FROM kept WHERE id = " + std::to_string(row + 1));
    };
    // Puts the cursor at the end or the start and types text there, as a user would.
    const auto type_at = [&](bool end, const QString &text) {
        QTextCursor cursor = Editor()->textCursor();
        cursor.movePosition(end ? QTextCursor::End : QTextCursor::Start);
        Editor()->setTextCursor(cursor);
        Editor()->insertPlainText(text);
    };
    for (int row = 0; row < int(std::size(Kept_Text_Cases)); ++row) {
        const Kept_Text_Case &c = Kept_Text_Cases[row];
        Click_Grid_Row(row);
        Click_Field_Row(1);
        // The value was stored as meant before any save.
        ASSERT_EQ(stored_hex(row), c.hex) << c.name;
        // Saving untouched must write back the same bytes.
        Click("按钮_修改记录");
        EXPECT_EQ(stored_hex(row), c.hex) << c.name << ": saved untouched";
        type_at(true, QStringLiteral("Z"));
        Click("按钮_修改记录");
        // Z typed at the end adds only its byte 5A.
        EXPECT_EQ(stored_hex(row), std::string(c.hex) + "5A") << c.name << ": one character typed at the end";
        type_at(false, QStringLiteral("苹"));
        Click("按钮_修改记录");
        // 苹 at the start adds E88BB9 in front; all other bytes stay.
        EXPECT_EQ(stored_hex(row), "E88BB9" + std::string(c.hex) + "5A") << c.name << ": and one at the start";
        Click("按钮_修改记录");
        EXPECT_EQ(stored_hex(row), "E88BB9" + std::string(c.hex) + "5A") << c.name << ": saved untouched again";
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
    // A line typed in the middle replaces only what was selected.
    Click_Grid_Row(5);
    Click_Field_Row(1);
    QTextCursor cursor = Editor()->textCursor();
    cursor.setPosition(4); // after the blank that stands for the no-break space, on the x
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    Editor()->insertPlainText(QStringLiteral("y\n"));
    Click("按钮_修改记录");
    EXPECT_EQ(stored_hex(5), "E88BB90D0A0DC2A0790AE280A8E280A90D0A5A");
}

// Another program deletes every second record of a table the window has counted: the window
// counts again and shows the records that are left, and never calls that damage.
TEST_F(Database_Browser, RecordsRemovedByAnotherProgramAreCountedAgainNotCalledDamage)
{
    // A fatal failure in the helper ends this test here.
    Show_Big_Table();
    if (HasFatalFailure())
        return;
    Click_Field_Row(1);
    // Every even id goes, leaving 50000 odd ids: the last is 99999 and row 1 now holds id 3.
    Run_Sql(m_shop, "DELETE FROM big WHERE id % 2 = 0;");
    Click("按钮_记录_尾记录");
    EXPECT_EQ(Grid()->model()->rowCount(), 50000);
    EXPECT_EQ(Grid_Row(), 49999);
    ASSERT_EQ(Values()->topLevelItemCount(), 2);
    EXPECT_EQ(Value_Cell(0), "99999");
    EXPECT_EQ(Editor_Text(), "row 99999");
    EXPECT_EQ(Cell(1, 1), "row 3");

    // Clicked in a part of the grid that is gone: the grid follows at the next event.
    Run_Sql(m_shop, "DELETE FROM big WHERE id > 50000;");
    Click_Grid_Row(40000);
    Grid()->scrollTo(Grid()->model()->index(40000, 0));
    Grid()->viewport()->repaint();
    for (int i = 0; i < 100 && Grid()->model()->rowCount() != 25000; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Grid()->model()->rowCount(), 25000);
    Click("按钮_记录_尾记录");
    EXPECT_EQ(Value_Cell(0), "49999");

    // Records added elsewhere are counted too.
    Run_Sql(m_shop, "INSERT INTO big VALUES (200000, 'new');");
    Click("按钮_记录_尾记录");
    EXPECT_EQ(Grid()->model()->rowCount(), 25001);
    EXPECT_EQ(Value_Cell(1), "new");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");

    // The table dropped elsewhere, then a part of the grid not read yet is shown, in the table
    // and in a search: no records are left, and that is no damage either.
    for (const bool search : {false, true}) {
        // Each pass rebuilds 100000 records, searched for "row", which matches all, in the second
        // pass; after the drop, scrolling to a part not read yet must empty the grid with no box.
        Run_Sql(m_shop, "CREATE TABLE IF NOT EXISTS big (id INTEGER PRIMARY KEY, t TEXT); DELETE FROM big;"
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                        "INSERT INTO big SELECT x, 'row ' || x FROM c;");
        if (search) {
            C<QComboBox>("组合框_字段显示")->setCurrentIndex(1);
            C<QLineEdit>("编辑框_关键字")->setText(QStringLiteral("row"));
            Click("按钮_查找关键字");
        }
        Click("按钮_记录_尾记录");
        ASSERT_EQ(Grid()->model()->rowCount(), 100000) << search;
        Run_Sql(m_shop, "DROP TABLE big;");
        // Row 50000 in the table, row 300 in the search.
        Grid()->scrollTo(Grid()->model()->index(search ? 300 : 50000, 0));
        Grid()->viewport()->repaint();
        for (int i = 0; i < 100 && Grid()->model()->rowCount() != 0; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(Grid()->model()->rowCount(), 0) << search;
        QCoreApplication::processEvents();
        EXPECT_TRUE(Boxes().empty()) << search;
        EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "") << search;
    }
}

// Another program holds the file locked while it deletes records: what cannot be read meanwhile is
// not called damage (the status line says the file is in use, opening it says so), an export of
// every record fails and leaves the target as it was, and once the lock is gone the records left
// are counted.
TEST_F(Database_Browser, AFileLockedByAnotherProgramIsNotCalledDamage)
{
    Show_Big_Table();
    if (HasFatalFailure())
        return;
    // locked tells the parent the child holds the lock and whether its delete worked; release lets
    // the child commit.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(Files::Native_Path(m_shop).c_str(), &db);
        // BEGIN EXCLUSIVE keeps the lock until COMMIT, and the deletes stay uncommitted until
        // then.
        const int done =
            sqlite3_exec(db, "BEGIN EXCLUSIVE; DELETE FROM big WHERE id % 2 = 0;", nullptr, nullptr, nullptr);
        (void)!::write(locked[1], done == SQLITE_OK ? "y" : "n", 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(locked[0], &state, 1), 1);
    // Any answer but y means the child did not take the lock, and the rest would test nothing.
    ASSERT_EQ(state, 'y');
    const std::string out = m_program.Path("locked.txt");
    // The target holds "old" so a failed export can be shown to leave it as it was.
    ASSERT_TRUE(Files::Write_File(out, "old"));
    Click("按钮_记录_首记录");
    Click("按钮_记录_尾记录");
    Export("按钮_记录_导出所有记录", out);
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("导出记录失败!|导出失败|48")});
    EXPECT_EQ(Files::Read_File(out), "old");
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), G("数据库文件正被其他程序使用,有的记录暂时读不出来。"));
    // Opening the locked file again gives its own box for a file in use.
    m_window->List_Tables(m_shop);
    EXPECT_EQ(Boxes(),
              std::vector<std::string> {G("打开数据库失败!\n数据库文件正被其他程序使用,现在打不开。|打开失败|48")});

    (void)!::write(release[1], "x", 1);
    int status = 0;
    // Waiting for the child puts its commit in the file before reopening, which then counts 50000
    // records, the last with id 99999.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    Open_File(m_shop);
    Choose_Table("big");
    Click("按钮_记录_尾记录");
    EXPECT_EQ(Grid()->model()->rowCount(), 50000);
    EXPECT_EQ(Value_Cell(0), "99999");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        ::close(fd);
}

// Another program holds the file locked while the user scrolls, searches and edits: the grid keeps
// the rows it shows, the search and the edit say why they cannot run, and once the lock is gone the
// grid and the status line follow the file by themselves.
TEST_F(Database_Browser, AfterALockIsGoneTheGridAndStatusLineComeBackByThemselves)
{
    Show_Big_Table();
    if (HasFatalFailure())
        return;
    // Record 6 and field 1 are chosen before the lock so the edit later has a record shown.
    Click_Grid_Row(5);
    Click_Field_Row(1);
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(Files::Native_Path(m_shop).c_str(), &db);
        const int done =
            sqlite3_exec(db, "BEGIN EXCLUSIVE; DELETE FROM big WHERE id % 2 = 0;", nullptr, nullptr, nullptr);
        (void)!::write(locked[1], done == SQLITE_OK ? "y" : "n", 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }
    // The writer commits and ends when released, also when a check below ends the test early.
    struct Release
    {
        int fds[4];
        pid_t writer;
        bool done = false;
        // Writes the release byte, waits for the child and closes the four pipe ends; done makes a
        // second call do nothing.
        void operator()()
        {
            if (done)
                return;
            done = true;
            (void)!::write(fds[3], "x", 1);
            int status = 0;
            ::waitpid(writer, &status, 0);
            for (int fd : fds)
                ::close(fd);
        }
        // Runs the release when the test ends early on a failed ASSERT, so the child never waits
        // forever.
        ~Release() { (*this)(); }
    } release_writer {{locked[0], locked[1], release[0], release[1]}, writer};
    char state = 0;
    ASSERT_EQ(::read(locked[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    const std::string in_use = G("数据库文件正被其他程序使用,有的记录暂时读不出来。");
    Click("按钮_记录_尾记录");
    // Row 70000 is scrolled into view while the lock holds; the grid keeps its 100000 rows and the
    // label says the file is in use.
    Grid()->scrollTo(Grid()->model()->index(70000, 0));
    Grid()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid()->model()->rowCount(), 100000) << "the rows shown stay";
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), in_use);
    C<QComboBox>("组合框_字段显示")->setCurrentIndex(1);
    C<QLineEdit>("编辑框_关键字")->setText(QStringLiteral("row 7"));
    // Search and edit both refuse with in-use boxes, and the grid keeps its rows.
    Click("按钮_查找关键字");
    EXPECT_EQ(Boxes(), std::vector<std::string> {G("查找失败!\n数据库文件正被其他程序使用,现在打不开。|查找失败|48")});
    EXPECT_EQ(Grid()->model()->rowCount(), 100000);
    Click_Grid_Row(5);
    Click_Field_Row(1);
    Editor()->insertPlainText(QStringLiteral("!"));
    Click("按钮_修改记录");
    EXPECT_EQ(Boxes(),
              std::vector<std::string> {G("修改数据失败!\n数据库文件正被其他程序使用,现在不能修改,请稍后再试。|"
                                          "修改失败|48")});

    release_writer();
    // Waits up to 6000 × 10 ms for grid and label to follow the file with nothing clicked.
    for (int i = 0;
         i < 6000 && (Grid()->model()->rowCount() != 50000 || Controls::Caption(C<QLabel>("标签_日期说明")) != ""); ++i)
        QTest::qWait(10);
    EXPECT_EQ(Grid()->model()->rowCount(), 50000) << "counted again, nothing clicked";
    EXPECT_EQ(Controls::Caption(C<QLabel>("标签_日期说明")), "");
    // Row 49999 holds id 99999 once the even ids are gone.
    EXPECT_EQ(Cell(49999, 1), "row 99999");
    EXPECT_TRUE(Boxes().empty());
    // No stored value holds the ! typed under the lock.
    EXPECT_EQ(Stored(m_shop, "SELECT count(*) FROM big WHERE t LIKE '%!%'"), "0");
}

// Quitting during an export of every record asks about it (it is running work), cancels it
// without a box, and leaves the target file as it was or whole.
TEST_F(Database_Browser, QuittingDuringAnExportCancelsItAndKeepsTheTargetWholeOrOld)
{
    // 300000 records make the export long enough to be cancelled midway.
    Run_Sql(m_shop, "CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) "
                    "INSERT INTO big SELECT x, 'row ' || x FROM c;");
    Files::Create_Folder(m_program.Path("out"));
    const std::string target = m_program.Path("out/all.txt");
    ASSERT_TRUE(Files::Write_File(target, "old"));
    Open_File(m_shop);
    Choose_Table("big");
    // Cancelled at once, after 20 ms and after 200 ms.
    for (int wait_ms : {0, 20, 200}) {
        Dialog_Script::Answer_Text(target);
        Click("按钮_记录_导出所有记录");
        // The export disables the window and registers one running work under its name.
        EXPECT_FALSE(m_window->isEnabled());
        ASSERT_EQ(Running_Work::Names(), std::vector<std::string> {G("数据库浏览器: 导出记录")});
        QTest::qWait(wait_ms);      // the window answers meanwhile
        Running_Work::Cancel_All(); // what quitting does once the user agreed
        ASSERT_TRUE(Running_Work::Wait_All(10000, [] { QCoreApplication::processEvents(); }));
        EXPECT_TRUE(m_window->isEnabled());
        const std::string text = Files::Read_File(target);
        // Either untouched or whole: the last record is number 300000, with id padded by 18 and t
        // by 19 blanks to 20 bytes.
        EXPECT_TRUE(text == "old" || text.ends_with(G("当前记录数:300000\r\n") + std::string(30, '-') +
                                                    "\r\nid                  : 300000\r\nt                   : row "
                                                    "300000\r\n" +
                                                    std::string(30, '-') + "\r\n\r\n"))
            << wait_ms << ": " << text.size() << " bytes";
        // Only the target remains in the folder, no scratch file.
        EXPECT_EQ(Files::Find(m_program.Path("out/*")).size(), 1u) << wait_ms;
        std::vector<std::string> shown;
        for (const auto &box : Dialog_Script::Take_Shown())
            if (box.kind == "message")
                shown.push_back(box.text);
        // A cancelled export shows no message box.
        EXPECT_TRUE(shown.empty()) << wait_ms;
    }
    // Closing the window as the user does during an export cancels it and closes, with the target
    // kept and no box.
    ASSERT_TRUE(Files::Write_File(target, "old"));
    Dialog_Script::Answer_Text(target);
    Click("按钮_记录_导出所有记录");
    ASSERT_TRUE(Running_Work::Any());
    // Closing during the export cancels it; the window is gone after Delete_Destroyed_Windows and
    // no work runs.
    m_window->close();
    Delete_Destroyed_Windows();
    EXPECT_EQ(Windows::Find<Database_Browser_Window>(), nullptr);
    // Cleared so nothing after this uses the destroyed window.
    m_window = nullptr;
    EXPECT_FALSE(Running_Work::Any());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Files::Read_File(target), "old");
    EXPECT_EQ(Files::Find(m_program.Path("out/*")).size(), 1u);
}

} // namespace
