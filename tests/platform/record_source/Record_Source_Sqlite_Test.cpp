// SQLite files made by the test, read, edited, searched and read back.
#include "../support/Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/record_source/Like_Pattern.h"
#include "platform/record_source/Record_Source.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>

namespace {

// Names with quotes, blanks and Chinese, so that any unquoted use of a name breaks a statement.
const char *const Schema = R"(
CREATE TABLE "货品 ""表"" 's" (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  "名称" VARCHAR(5) NOT NULL,
  "it's ""n""" INTEGER,
  price REAL,
  sold BOOLEAN,
  day DATE,
  note TEXT,
  picture BLOB);
INSERT INTO "货品 ""表"" 's" VALUES (1, '苹果', 10, 1.5, 1, '2024-01-02', 'O''Brien said "hi"', x'00ff');
INSERT INTO "货品 ""表"" 's" VALUES (2, '梨', 20, 2.25, 0, '2024-01-03', '50% off', NULL);
INSERT INTO "货品 ""表"" 's" VALUES (3, 'Pear', 123, NULL, NULL, NULL, 'a_b', NULL);
CREATE VIEW cheap AS SELECT * FROM "货品 ""表"" 's" WHERE price < 2;
CREATE TABLE keyed (code TEXT PRIMARY KEY, v) WITHOUT ROWID;
INSERT INTO keyed VALUES ('k', 'v');
CREATE TABLE hidden (rowid TEXT, v);
INSERT INTO hidden VALUES ('r1', 'one'), ('r2', 'two');
)";

// The table's name as Table_Names reports it: the doubled quotes of the CREATE statement become
// single ones. It is passed through G, like every non-ASCII text these tests compare with the
// source.
const std::string Goods = G("货品 \"表\" 's");

// Each test gets a new database file with a non-ASCII name in a temporary folder. SetUp writes it
// through its own connection and closes that connection before any source opens the file.
class Sqlite_Record_Source_Test : public ::testing::Test
{
protected:
    // An ASSERT failure here ends SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        m_path = m_program.Path(Codec::From_Utf8("数据.db"));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(Files::Native_Path(m_path).c_str(), &db), SQLITE_OK);
        char *message = nullptr;
        int result = sqlite3_exec(db, Schema, nullptr, nullptr, &message);
        EXPECT_EQ(result, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // Opens the file and the Goods table. Both failures are non-fatal, so a source whose table
    // failed to open is still returned, and the caller's ASSERT_TRUE stops the test only when the
    // file itself did not open.
    std::unique_ptr<Record_Source> Open_Goods()
    {
        std::string error;
        auto source = Record_Source::Open(m_path, &error);
        EXPECT_TRUE(source) << Codec::To_Utf8(error);
        if (source) {
            EXPECT_TRUE(source->Open_Table(Goods, &error)) << Codec::To_Utf8(error);
        }
        return source;
    }

    // Opens and closes a connection of its own on every call. sqlite3_exec runs every statement in
    // the string, so several statements can be joined with semicolons.
    void Exec_Sql(const std::string &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(Files::Native_Path(m_path).c_str(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // A value straight from the file, with its storage class: "integer:42".
    std::string Stored(const std::string &sql)
    {
        // The query must give two columns: column 0 is written before the colon, column 1 after
        // it, with NULL shown as empty. Errors are not reported, so a query that fails to prepare,
        // or finds no row, gives "no row".
        sqlite3 *db = nullptr;
        sqlite3_open(Files::Native_Path(m_path).c_str(), &db);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::string result = "no row";
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
            result = std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) + ":" +
                     (text ? text : "");
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    // The temporary folder that holds the database file for the length of one test.
    Temp_Program m_program;
    // The database path inside m_program's folder. It is set by SetUp and used by every helper.
    std::string m_path;
};

// Names come in the order the schema created the tables. Field_Text of the blob gives its size
// followed by its bytes in hex. Field_Kind reports the stored class of the current record's value,
// so it changes to Null after moving to record 2, whose price is NULL.
TEST_F(Sqlite_Record_Source_Test, ListsPlainTablesAndReadsValuesAsGbkText)
{
    std::string error;
    auto source = Record_Source::Open(m_path, &error);
    ASSERT_TRUE(source) << Codec::To_Utf8(error);
    // sqlite_sequence (made by AUTOINCREMENT) and the view are left out
    EXPECT_EQ(source->Table_Names(), (std::vector<std::string> {Goods, "keyed", "hidden"}));
    ASSERT_TRUE(source->Open_Table(Goods));
    ASSERT_EQ(source->Field_Count(), 8);
    EXPECT_EQ(source->Field_Name(1), G("名称"));
    EXPECT_EQ(source->Field_Name(2), "it's \"n\"");
    EXPECT_EQ(source->Record_Count(), 3);
    const std::vector<std::string> first {
        "1", G("苹果"), "10", "1.5", "1", "2024-01-02", "O'Brien said \"hi\"", G("(二进制数据 2 字节) 00 FF")};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(source->Field_Text(i), first[size_t(i)]) << i; // the blob described
    // Cell_Text(record, field) reads without moving the current record and gives the same
    // description as Field_Text.
    EXPECT_EQ(source->Cell_Text(0, 7), first[7]);
    EXPECT_EQ(source->Field_Kind(7), Record_Source::Value_Kind::Blob);
    EXPECT_EQ(source->Field_Kind(6), Record_Source::Value_Kind::Text);
    ASSERT_TRUE(source->Go_To(2));
    EXPECT_EQ(source->Field_Text(3), ""); // NULL
    EXPECT_EQ(source->Field_Kind(3), Record_Source::Value_Kind::Null);
}

// Row 1 of kept holds a NULL in an untyped column, a blob, a TEXT value with a 0xFF byte and the
// integer 5. Joining quote() of all four into one string compares the exact stored bytes and
// classes before and after each save.
TEST_F(Sqlite_Record_Source_Test, ASaveWritesOnlyWhatTheUserChangedInTheColumnsType)
{
    Exec_Sql("CREATE TABLE kept (id INTEGER PRIMARY KEY, n, b BLOB, t TEXT, q INTEGER);"
             "INSERT INTO kept VALUES (1, NULL, x'DEADBEEF00FF', CAST(x'61FF62' AS TEXT), 5);"
             "INSERT INTO kept VALUES (2, 'x', zeroblob(1000), 'y', NULL);");
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Table("kept"));
    const std::string row1 = "SELECT quote(n) || quote(b) || quote(t) || quote(q), 1 FROM kept WHERE id = 1";
    const std::string before = Stored(row1);
    std::string error;
    // Each field saved as shown: nothing changes; a blob is refused as text.
    for (int field = 1; field < 5; ++field) {
        ASSERT_TRUE(source->Go_To(0));
        const std::string shown = source->Field_Text(field);
        // Writing the shown text back is accepted for every field except 2, the blob. The stored
        // row must not change, including the 0xFF byte in t and the NULL in n.
        EXPECT_EQ(source->Write_Field(field, shown, &error), field != 2) << field;
        EXPECT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
        EXPECT_EQ(Stored(row1), before) << field;
    }
    ASSERT_TRUE(source->Go_To(0));
    EXPECT_EQ(source->Field_Text(2), G("(二进制数据 6 字节) DE AD BE EF 00 FF"));
    EXPECT_EQ(source->Field_Kind(1), Record_Source::Value_Kind::Null);
    // A typed value goes in as the column's type, the others stay as they were.
    ASSERT_TRUE(source->Write_Field(4, "7", &error));
    ASSERT_TRUE(source->Write_Field(1, "", &error)); // NULL unchanged
    ASSERT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
    // n stays NULL and b and t keep their bytes, while q becomes 7 unquoted, which quote() gives
    // only for a number, not for text.
    EXPECT_EQ(Stored(row1), "NULLX'DEADBEEF00FF''a" + std::string("\xFF") + "b'7:1");
    EXPECT_EQ(Stored("SELECT typeof(q), 1 FROM kept WHERE id = 1"), "integer:1");
    ASSERT_TRUE(source->Go_To(1));
    // For a 1000-byte zero blob, only the first 16 bytes are described, followed by "...".
    EXPECT_EQ(source->Cell_Text(1, 2), G("(二进制数据 1000 字节) 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ..."));
    ASSERT_TRUE(source->Write_Field(3, "z", &error));
    ASSERT_TRUE(source->Save_Record(&error));
    // After a save of a change to t in row 2, length, typeof and quote give "1000blobNULL". The
    // blob and the NULL were not rewritten.
    EXPECT_EQ(Stored("SELECT length(b) || typeof(b) || quote(q), 1 FROM kept WHERE id = 2"), "1000blobNULL:1");
}

// Tables as wide as SQLite allows are read, searched and edited like any other, and never called damaged.
TEST_F(Sqlite_Record_Source_Test, TablesOfEveryWidthSqliteAllowsAreReadAndEdited)
{
    // 2000 columns is SQLite's default column limit, and 1999 sits just below it. Row 0 holds
    // 0..width-1 in c0..c(width-1); row 1 sets only c0 to 'two' and c1 to 'x'.
    for (const int width : {1999, 2000}) {
        const std::string table = "w" + std::to_string(width);
        std::string columns, values;
        for (int i = 0; i < width; ++i) {
            columns += (i ? ", c" : "c") + std::to_string(i);
            values += (i ? ", " : "") + std::to_string(i);
        }
        Exec_Sql("CREATE TABLE " + table + " (" + columns + "); INSERT INTO " + table + " VALUES (" + values +
                 "); INSERT INTO " + table + " (c0, c1) VALUES ('two', 'x');");
        auto source = Record_Source::Open(m_path);
        std::string error;
        ASSERT_TRUE(source && source->Open_Table(table, &error)) << width << Codec::To_Utf8(error);
        EXPECT_EQ(source->Field_Count(), width);
        EXPECT_EQ(source->Record_Count(), 2) << width;
        EXPECT_EQ(source->Cell_Text(0, width - 1), std::to_string(width - 1)) << width;
        EXPECT_EQ(source->Cell_Text(1, 0), "two") << width;
        ASSERT_TRUE(source->Go_To(0));
        EXPECT_EQ(source->Field_Text(width - 1), std::to_string(width - 1)) << width;
        EXPECT_TRUE(source->Write_Field(width - 1, "edited", &error)) << width << Codec::To_Utf8(error);
        EXPECT_TRUE(source->Save_Record(&error)) << width << Codec::To_Utf8(error);
        EXPECT_EQ(Stored("SELECT c" + std::to_string(width - 1) + ", 1 FROM " + table + " WHERE c0 = 0"), "edited:1");
        // The search on c0 keeps only the second row, so Cell_Text(0, 1) reads its c1.
        ASSERT_TRUE(source->Open_Matching(table, "c0", "%tw%", &error)) << Codec::To_Utf8(error);
        EXPECT_EQ(source->Record_Count(), 1) << width;
        EXPECT_EQ(source->Cell_Text(0, 1), "x") << width;
        EXPECT_FALSE(source->Damaged()) << width;
    }
}

// A column without a declared type keeps a number a number when a number of the same kind is typed.
TEST_F(Sqlite_Record_Source_Test, AnUntypedColumnKeepsTheStoredKindOfNumber)
{
    // The untyped column u stores integer 5, real 2.5 and integer 7 in rows 1 to 3.
    Exec_Sql("CREATE TABLE loose (id INTEGER PRIMARY KEY, u); INSERT INTO loose VALUES (1, 5), (2, 2.5), (3, 7);");
    struct Case
    {
        int row;
        const char *typed;
        const char *stored; // typeof:value
    };
    // Typing a number of the kind already stored keeps that kind. Row 2 receives "seven" over an
    // integer, which can only be stored as text.
    const Case cases[] = {{0, "6", "integer:6"}, {1, "3.25", "real:3.25"}, {2, "seven", "text:seven"}};
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Table("loose"));
    std::string error;
    for (const Case &c : cases) {
        ASSERT_TRUE(source->Go_To(c.row));
        ASSERT_TRUE(source->Write_Field(1, c.typed, &error)) << Codec::To_Utf8(error);
        ASSERT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
        // The id is row + 1 because ids 1 to 3 were inserted in order.
        EXPECT_EQ(Stored("SELECT typeof(u), u FROM loose WHERE id = " + std::to_string(c.row + 1)), c.stored);
    }
}

// Record 1 (id 2) gets three edits that are saved together: a new Chinese name, an integer with
// blanks around it, and text with quotes and SQL in it.
TEST_F(Sqlite_Record_Source_Test, EditedRecordIsStoredAndReadBack)
{
    auto source = Open_Goods();
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->Go_To(1));
    std::string error;
    ASSERT_TRUE(source->Write_Field(1, G("青苹果"), &error)) << Codec::To_Utf8(error);
    // " 42 " is accepted for the INTEGER column and stored trimmed, as the integer 42.
    ASSERT_TRUE(source->Write_Field(2, " 42 ", &error)) << Codec::To_Utf8(error);
    ASSERT_TRUE(source->Write_Field(6, "it's \"quoted\"; DROP TABLE keyed", &error));
    ASSERT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
    EXPECT_EQ(source->Field_Text(2), "42"); // the record set shows what was stored

    // A second source reads from the file, so these values come from storage and not from the
    // first source's memory.
    auto reread = Open_Goods();
    ASSERT_TRUE(reread);
    ASSERT_TRUE(reread->Go_To(1));
    EXPECT_EQ(reread->Field_Text(1), G("青苹果"));
    EXPECT_EQ(reread->Field_Text(2), "42");
    EXPECT_EQ(reread->Field_Text(6), "it's \"quoted\"; DROP TABLE keyed");
    ASSERT_TRUE(reread->Go_To(0));
    EXPECT_EQ(reread->Field_Text(1), G("苹果")); // other records untouched
    // typeof proves that the column holds the integer 42, not the text " 42 ".
    EXPECT_EQ(Stored("SELECT typeof(\"it's \"\"n\"\"\"), \"it's \"\"n\"\"\" FROM \"货品 \"\"表\"\" 's\" WHERE id = 2"),
              "integer:42");
    // keyed still exists, so the DROP TABLE in the note was stored as plain text.
    EXPECT_EQ(reread->Table_Names().size(), 3u);
}

// field indexes the Goods table: 1 VARCHAR(5) NOT NULL, 2 INTEGER, 3 REAL, 4 BOOLEAN, 5 DATE, 6
// TEXT, 7 BLOB.
struct Write_Case
{
    int field;
    const char *text; // UTF-8
    bool accepted;
};

class Sqlite_Write_Test : public Sqlite_Record_Source_Test, public ::testing::WithParamInterface<Write_Case>
{
};

TEST_P(Sqlite_Write_Test, AcceptsWhatFitsTheDeclaredType)
{
    const Write_Case &c = GetParam();
    auto source = Open_Goods();
    ASSERT_TRUE(source);
    std::string error;
    EXPECT_EQ(source->Write_Field(c.field, G(c.text), &error), c.accepted) << c.field << " <- " << c.text;
    // Write_Field fills error exactly when it refuses and leaves it empty when it accepts.
    EXPECT_EQ(error.empty(), c.accepted);
    if (c.accepted) {
        // An accepted value must also be accepted by the file when record 0 is saved.
        EXPECT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
    }
}

// "" into the INTEGER column becomes NULL. "1.5" is refused there, while "2.5e3" fits REAL.
// "False" fits BOOLEAN, and an existing calendar day fits DATE, but "next week" does not. Any text
// fits TEXT, but nothing typed fits BLOB.
INSTANTIATE_TEST_SUITE_P(Types, Sqlite_Write_Test,
                         ::testing::Values(Write_Case {2, "abc", false}, Write_Case {2, "1.5", false},
                                           Write_Case {2, "-7", true}, Write_Case {2, "", true}, // NULL
                                           Write_Case {1, "五个汉字啊", true},
                                           Write_Case {1, "六个汉字啊啊", false}, // VARCHAR(5) counts characters
                                           Write_Case {3, "2.5e3", true}, Write_Case {3, "cheap", false},
                                           Write_Case {4, "False", true}, Write_Case {4, "maybe", false},
                                           Write_Case {5, "2024-02-29", true}, Write_Case {5, "next week", false},
                                           Write_Case {6, "任何文字 ' \" %", true},
                                           Write_Case {7, "text into a blob", false})); // bytes are not edited as text

TEST_F(Sqlite_Record_Source_Test, SaveStoresOnlyIntoTheRecordLastGoneTo)
{
    auto source = Open_Goods();
    ASSERT_TRUE(source);
    // The change to record 2 is pending when Go_To moves to record 0. Save_Record with nothing
    // pending still returns true.
    ASSERT_TRUE(source->Go_To(2));
    ASSERT_TRUE(source->Write_Field(6, "lost"));
    ASSERT_TRUE(source->Go_To(0)); // moving away drops the unsaved change
    EXPECT_TRUE(source->Save_Record());
    // group_concat of every note shows that none became "lost". The literal 'text' only fills
    // Stored's first column.
    EXPECT_EQ(Stored("SELECT 'text', group_concat(note, '|') FROM \"货品 \"\"表\"\" 's\""),
              "text:O'Brien said \"hi\"|50% off|a_b");

    // In a search result, record 0 is the table's third row: the change must land there.
    ASSERT_TRUE(source->Open_Matching(Goods, G("名称"), "%pea%"));
    // Only "Pear" matches "%pea%" when case is ignored. It is record 0 of the result but id 3 in
    // the table, so the save must find the row by its identity and not by its position.
    ASSERT_EQ(source->Record_Count(), 1);
    ASSERT_TRUE(source->Write_Field(6, "found"));
    ASSERT_TRUE(source->Save_Record());
    EXPECT_EQ(Stored("SELECT id, note FROM \"货品 \"\"表\"\" 's\" WHERE note = 'found'"), "3:found");
}

TEST_F(Sqlite_Record_Source_Test, ASaveTheFileRefusesReportsFailureAndKeepsTheValue)
{
    auto source = Open_Goods();
    ASSERT_TRUE(source);
    std::string error;
    ASSERT_TRUE(source->Write_Field(1, ""));  // a text column takes "", but
    ASSERT_TRUE(source->Write_Field(0, "2")); // id 2 is taken: the primary key refuses
    // Two changes are pending on record 0: an empty name, which is accepted, and id 2, which
    // clashes with the existing row. The failed save must give a reason, and neither the shown
    // name nor the file's ids may change.
    EXPECT_FALSE(source->Save_Record(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(source->Field_Text(1), G("苹果"));
    EXPECT_EQ(Stored("SELECT count(*), group_concat(id) FROM \"货品 \"\"表\"\" 's\""), "3:1,2,3");
}

// keyed is declared WITHOUT ROWID, so a record has no rowid to locate it by, and writes to it are
// refused with a reason.
TEST_F(Sqlite_Record_Source_Test, TablesWithoutAUsableRowid)
{
    std::string error;
    auto source = Record_Source::Open(m_path, &error);
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->Open_Table("keyed"));
    EXPECT_EQ(source->Field_Text(1), "v");
    EXPECT_FALSE(source->Write_Field(1, "w", &error)); // WITHOUT ROWID: read-only
    EXPECT_FALSE(error.empty());

    // A column named rowid hides that name; the record is found through another alias.
    ASSERT_TRUE(source->Open_Table("hidden"));
    ASSERT_EQ(source->Field_Name(0), "rowid");
    ASSERT_TRUE(source->Go_To(1));
    ASSERT_TRUE(source->Write_Field(1, "TWO", &error)) << Codec::To_Utf8(error);
    ASSERT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
    // The row whose rowid column holds 'r2' got the new value, so the save reached record 1 even
    // though the name rowid means that column here.
    EXPECT_EQ(Stored("SELECT rowid, v FROM hidden WHERE v = 'TWO'"), "r2:TWO");
}

// field is a column index into Goods; ids are the id values of the kept records, in table order.
struct Search_Case
{
    int field;
    const char *pattern; // UTF-8
    std::vector<std::string> ids;
};

class Sqlite_Search_Test : public Sqlite_Record_Source_Test, public ::testing::WithParamInterface<Search_Case>
{
};

TEST_P(Sqlite_Search_Test, KeywordsWithQuotesAndWildcards)
{
    const Search_Case &c = GetParam();
    auto source = Open_Goods();
    ASSERT_TRUE(source);
    std::string error;
    ASSERT_TRUE(source->Open_Matching(Goods, source->Field_Name(c.field), G(c.pattern), &error))
        << Codec::To_Utf8(error);
    std::vector<std::string> ids;
    // The loop ends at the first Go_To that fails, which is the first position past the last kept
    // record.
    for (int i = 0; source->Go_To(i); ++i)
        ids.push_back(source->Field_Text(0));
    EXPECT_EQ(ids, c.ids) << c.pattern;
    // A search keeps all eight fields and only reduces the records.
    EXPECT_EQ(source->Field_Count(), 8);
}

// The quote in "%o'brien%" is literal and case is ignored. "[%]" and "[_]" match a literal percent
// sign and underscore. "%_%" keeps every non-empty note. The INTEGER column is matched as text, so
// "%2%" finds 20 and 123, and "%.25%" finds the real 2.25.
INSTANTIATE_TEST_SUITE_P(Keywords, Sqlite_Search_Test,
                         ::testing::Values(Search_Case {6, "%o'brien%", {"1"}}, Search_Case {6, "%\"hi\"%", {"1"}},
                                           Search_Case {6, "%'; DROP TABLE keyed; --%", {}},
                                           Search_Case {6, "%50%%", {"2"}}, Search_Case {6, "%[%]%", {"2"}},
                                           Search_Case {6, "%a[_]b%", {"3"}}, Search_Case {6, "%_%", {"1", "2", "3"}},
                                           Search_Case {1, "%苹%", {"1"}},
                                           Search_Case {2, "%2%", {"2", "3"}}, // numbers compared as text
                                           Search_Case {3, "%.25%", {"2"}}, Search_Case {1, "%PEAR%", {"3"}}));

// Every 7th byte from offset 100, past the 100-byte SQLite file header, is flipped with 0x5a.
// Either the open is refused with a reason, or every listed table opens without crashing; the
// results of Open_Table are ignored.
TEST_F(Sqlite_Record_Source_Test, DamagedFileOpensWithoutTablesOrIsRefused)
{
    std::string bytes = Files::Read_File(m_path);
    ASSERT_GT(bytes.size(), 1024u);
    for (size_t i = 100; i < bytes.size(); i += 7)
        bytes[i] = char(bytes[i] ^ 0x5a);
    ASSERT_TRUE(Files::Write_File(m_path, bytes));
    std::string error;
    auto source = Record_Source::Open(m_path, &error);
    if (!source) {
        EXPECT_FALSE(error.empty());
        return;
    }
    for (const std::string &table : source->Table_Names())
        source->Open_Table(table);
    SUCCEED();
}

// The search against the comparison of each value's GBK text, record by record, on values of
// every kind: more records match "%" than the search keeps rowids of, so both ways of reading
// the found records are compared.
TEST_F(Sqlite_Record_Source_Test, SearchFindsWhatComparingEachValuesGbkTextFinds)
{
    // base holds 17 values of every storage class: varied text, NULL, a blob, an integer, a real,
    // text with an invalid byte, and the empty string. mix has 70000 rows, where id x+1 takes base
    // row x % 17 + 1; for example, id 18 takes row 1.
    Exec_Sql("CREATE TABLE mix (id INTEGER PRIMARY KEY, v);"
             "CREATE TABLE base (k INTEGER PRIMARY KEY, v);"
             "INSERT INTO base (v) VALUES ('Apple pie'), ('苹果汁'), ('ＡＢＣ ａｂｃ'), ('Straße'), ('ΣΊΣΥΦΟΣ'),"
             "  (char(8490) || 'elvin'), ('😀 smile'), (NULL), (x'41424300ff'), (42), (1.25), (CAST(x'ff41' AS TEXT)),"
             "  ('a' || char(13, 10) || 'b' || char(160)), ('50% off'), ('a_b'), (''), ('货品名称99999');"
             "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 69999) "
             "INSERT INTO mix SELECT x + 1, (SELECT v FROM base WHERE k = x % 17 + 1) FROM c;");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(Files::Native_Path(m_path).c_str(), &db), SQLITE_OK);
    sqlite3_stmt *all = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, v FROM mix ORDER BY id", -1, &all, nullptr), SQLITE_OK);
    std::vector<std::pair<std::string, std::optional<std::string>>> rows; // id, text (none: NULL or blob)
    while (sqlite3_step(all) == SQLITE_ROW) {
        // NULL and blob values get no text, so the expected list never keeps them and the search
        // must not keep them either.
        const int type = sqlite3_column_type(all, 1);
        std::optional<std::string> text;
        if (type != SQLITE_NULL && type != SQLITE_BLOB)
            text = std::string(reinterpret_cast<const char *>(sqlite3_column_text(all, 1)),
                               size_t(sqlite3_column_bytes(all, 1)));
        // The id is kept as text so that it compares directly with Cell_Text.
        rows.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(all, 0)), text);
    }
    sqlite3_finalize(all);
    sqlite3_close(db);
    ASSERT_EQ(rows.size(), 70000u);

    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source);
    for (const char *pattern : {"%", "%a%", "%苹果%", "%abc%", "%SS%", "%ß%", "%k%", "%σ%", "%😀%", "%4%", "%.2%",
                                "%[%]%", "%\xEF\xBF\xBD%", "%\r\n%", "%[a-c]_[!x]%", "_", "", "%称9999_"}) {
        // The expected ids come from Like_Pattern::Matches on each text value after
        // Codec::From_Utf8, checked row by row in id order.
        const Like_Pattern like(G(pattern));
        std::vector<std::string> expected;
        for (const auto &[id, text] : rows)
            if (text && like.Matches(Codec::From_Utf8(*text)))
                expected.push_back(id);
        ASSERT_TRUE(source->Open_Matching("mix", "v", G(pattern))) << pattern;
        std::vector<std::string> found;
        // Found records are read with Cell_Text by position, without Go_To.
        for (int record = 0; record < source->Record_Count(); ++record)
            found.push_back(source->Cell_Text(record, 0));
        EXPECT_EQ(found, expected) << pattern;
        EXPECT_FALSE(source->Damaged());
    }
}

// A table larger than one counting step, with gaps and negative rowids, so that a record's
// position and its rowid differ: every range must start at the right record.
class Sqlite_Large_Table_Test : public Sqlite_Record_Source_Test
{
protected:
    // Matches the recursive CTE, which counts x from 0 up to 39999.
    static constexpr int Records = 40000;

    void SetUp() override
    {
        Sqlite_Record_Source_Test::SetUp();
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(Files::Native_Path(m_path).c_str(), &db), SQLITE_OK);
        // Record n (0-based) has rowid 3n - 5000 and the text "第n行"; every 7th has a long memo.
        const char *sql = "CREATE TABLE big (n INTEGER, t TEXT, memo TEXT);"
                          "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 39999) "
                          "INSERT INTO big (rowid, n, t, memo) SELECT 3 * x - 5000, x, '第' || x || '行', "
                          "CASE WHEN x % 7 = 0 THEN printf('%.*c', 3000, '汉') ELSE NULL END FROM c;";
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
};

// Column 0 is n, which rises with the rowid, so record r reads as r. For example, record 0 has
// rowid -5000 and record 39999 has rowid 114997. Known_Record_Count is 0 right after Open_Table,
// and one Count_More step returns false while rows remain. Cells past the counted records must
// still read the right row.
TEST_F(Sqlite_Large_Table_Test, RecordsAreCountedInStepsAndReadInRanges)
{
    std::string error;
    auto source = Record_Source::Open(m_path, &error);
    ASSERT_TRUE(source) << Codec::To_Utf8(error);
    ASSERT_TRUE(source->Open_Table("big", &error)) << Codec::To_Utf8(error);
    EXPECT_EQ(source->Known_Record_Count(), 0);
    EXPECT_FALSE(source->Count_More(0)); // one step counts some, not all
    EXPECT_GT(source->Known_Record_Count(), 0);
    EXPECT_LT(source->Known_Record_Count(), Records);
    for (int record : {0, 1, 255, 256, 257, 16383, 16384, 39999, 20000, 0}) // past the counted ones too
        EXPECT_EQ(source->Cell_Text(record, 0), std::to_string(record)) << record;
    ASSERT_TRUE(source->Go_To(39999));
    EXPECT_EQ(source->Field_Text(1), G("第39999行"));
    // Record_Count finishes the count, after which Count_Complete is true.
    EXPECT_EQ(source->Record_Count(), Records);
    EXPECT_TRUE(source->Count_Complete());
    for (int record = 0; record < Records; record += 997)
        EXPECT_EQ(source->Cell_Text(record, 1), G("第") + std::to_string(record) + G("行"));
    EXPECT_FALSE(source->Go_To(Records));
}

// Record 7 has n = 7, so it holds the 3000-character memo. Its cell is a prefix of between half of
// Cell_Limit and all of it in bytes. Its character count equals its byte size divided by 2, so no
// character is cut. Field_Text of the current record gives all 3000 characters.
TEST_F(Sqlite_Large_Table_Test, CellsHoldTheStartOfALongValueAndTheRecordAllOfIt)
{
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Table("big"));
    const std::string cell = source->Cell_Text(7, 2);
    EXPECT_GE(cell.size(), size_t(Record_Source::Cell_Limit) / 2);
    EXPECT_LE(cell.size(), size_t(Record_Source::Cell_Limit));
    EXPECT_EQ(Codec::To_Unicode(cell), QString(int(cell.size() / 2), QChar(0x6C49))); // whole characters
    ASSERT_TRUE(source->Go_To(7));
    EXPECT_EQ(source->Field_Text(2), Codec::From_Unicode(QString(3000, QChar(0x6C49))));
}

TEST_F(Sqlite_Large_Table_Test, SearchAndEditAddressTheRightRecords)
{
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source);
    std::string error;
    // "%9_9行" keeps each n whose last three digits are 9, any digit, 9: 909 to 999 below 1000,
    // then 10 in each of the 39 thousands from 1000 to 39999, 400 in all.
    ASSERT_TRUE(source->Open_Matching("big", "t", G("%9_9行"), &error)) << Codec::To_Utf8(error);
    // n ending in 9?9: 909, 919, ..., 39999: 40 per thousand from 1000 on, 10 below
    EXPECT_EQ(source->Record_Count(), 10 + 39 * 10);
    ASSERT_TRUE(source->Go_To(200));
    // n locates the row in the file through rowid 3n - 5000. For example, n 909 has rowid -2273.
    const std::string n = source->Field_Text(0);
    EXPECT_EQ(source->Cell_Text(200, 1), G("第") + n + G("行"));
    ASSERT_TRUE(source->Write_Field(1, G("改过了"), &error)) << Codec::To_Utf8(error);
    ASSERT_TRUE(source->Save_Record(&error)) << Codec::To_Utf8(error);
    // The source's own cell shows the saved text without reopening.
    EXPECT_EQ(source->Cell_Text(200, 1), G("改过了"));
    EXPECT_EQ(Stored("SELECT n, t FROM big WHERE rowid = 3 * " + n + " - 5000"), n + ":" + "改过了");
    // Exactly one row changed.
    EXPECT_EQ(Stored("SELECT count(*), 1 FROM big WHERE t = '改过了'"), "1:1");
}

TEST_F(Sqlite_Large_Table_Test, WideRecordsAreReadInSmallerRangesFromTheRightRecord)
{
    std::string columns = "n";
    for (int i = 1; i < 40; ++i)
        columns += ", c" + std::to_string(i);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(Files::Native_Path(m_path).c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE wide (" + columns + "); INSERT INTO wide (rowid, n) SELECT rowid * 2, n FROM big;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Table("wide"));
    ASSERT_EQ(source->Field_Count(), 40);
    for (int record : {0, 101, 102, 255, 256, 300, 1000, 39999, 5})
        EXPECT_EQ(source->Cell_Text(record, 0), std::to_string(record)) << record;
}

// Files that read short or partly: a search counted in steps, one leaf page overwritten,
// a wide table whose record cannot be read whole.
class Sqlite_Damage_Test : public Sqlite_Record_Source_Test
{
protected:
    // Exec is another name for Exec_Sql.
    void Exec(const std::string &sql) { Exec_Sql(sql); }
    /** Page number and cell count of a page of the table, from SQLite's own page list. */
    std::pair<int, int> Page(const std::string &table, const std::string &kind, int skip)
    {
        // dbstat lists each page of a table with its type and cell count. skip picks the page that
        // follows that many pages of the kind, in page-number order.
        const std::string found =
            Stored("SELECT pageno, ncell FROM dbstat WHERE name = '" + table + "' AND pagetype = '" + kind +
                   "' ORDER BY pageno LIMIT 1 OFFSET " + std::to_string(skip));
        const size_t colon = found.find(':');
        return {std::stoi(found.substr(0, colon)), std::stoi(found.substr(colon + 1))};
    }
    /**
     * Overwrites the page (1-based) with bytes and gives back what it held; the file's change
     * counter moves on, so that an open connection reads the file again.
     */
    std::string Overwrite_Page(int page, const std::string &bytes = {})
    {
        const std::string file = Files::Read_File(m_path);
        const size_t size = size_t(std::stoi(Stored("SELECT page_size, 1 FROM pragma_page_size")));
        // Pages are 1-based, so page 1 starts at byte 0.
        const size_t at = size_t(page - 1) * size;
        std::fstream in_place(Files::Native_Path(m_path), std::ios::in | std::ios::out | std::ios::binary);
        in_place.seekp(std::streamoff(at));
        // With no bytes given, the page is filled with 'Z'.
        in_place.write(bytes.empty() ? std::string(size, 'Z').data() : bytes.data(), std::streamsize(size));
        // Byte 27 is the low byte of the big-endian file change counter at offset 24 of the SQLite
        // header, so adding 1 changes the counter.
        in_place.seekp(27);
        in_place.put(char(file[27] + 1));
        EXPECT_TRUE(in_place.good());
        // The page is cut from the copy read before the write, so a test can put it back.
        return file.substr(at, size);
    }
};

TEST_F(Sqlite_Damage_Test, SearchRecordsPastTheFirstCountingStepShowTheirValues)
{
    // 'needle' goes where x % 9000 = 50: x is 50, 9050, and so on up to 99050, which makes 12
    // matches.
    Exec("CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
         "INSERT INTO big SELECT x, CASE WHEN x % 9000 = 50 THEN 'needle ' || x ELSE 'hay ' || x END FROM c;");
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Matching("big", "t", "%needle%"));
    // One step finds the first match and stops before the end of the table, so only one match is
    // known.
    EXPECT_FALSE(source->Count_More(0));
    ASSERT_EQ(source->Known_Record_Count(), 1);
    EXPECT_EQ(source->Cell_Text(0, 1), "needle 50"); // read while one match was counted
    ASSERT_EQ(source->Record_Count(), 12);
    // Record k must be id 9000k + 50, read both with Cell_Text and with Go_To and Field_Text.
    for (int record = 0; record < 12; ++record) {
        const std::string id = std::to_string(record * 9000 + 50);
        EXPECT_EQ(source->Cell_Text(record, 0), id) << record;
        ASSERT_TRUE(source->Go_To(record));
        EXPECT_EQ(source->Field_Text(1), "needle " + id) << record;
    }
    EXPECT_FALSE(source->Damaged());
}

TEST_F(Sqlite_Damage_Test, ADamagedTableIsReadAroundTheOverwrittenPageAndSaysSo)
{
    Exec("CREATE TABLE big (id INTEGER PRIMARY KEY, t TEXT);"
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
         "INSERT INTO big SELECT x, 'row ' || x FROM c;");
    // The leaf page after the first 200 of big in page order; all of its cells are lost once it is
    // overwritten.
    const auto [page, cells] = Page("big", "leaf", 200);
    ASSERT_GT(cells, 10);
    Overwrite_Page(page);
    // Both the whole table and a search matching every row are checked. Damaged is false right
    // after opening and true once counting has run into the overwritten page.
    for (const char *filter : {"", "%row%"}) {
        auto source = Record_Source::Open(m_path);
        ASSERT_TRUE(source);
        ASSERT_TRUE(*filter ? source->Open_Matching("big", "t", filter) : source->Open_Table("big"));
        EXPECT_FALSE(source->Damaged());
        ASSERT_EQ(source->Record_Count(), 100000 - cells) << filter;
        EXPECT_TRUE(source->Damaged());
        // Every record that is counted reads, in order, the lost ones skipped.
        int lost = 0;
        // The record steps by 1 + record % 7 (0, 1, 3, 7, 8, 10, and so on) to sample the table.
        // Ids run from 1 with no gaps, so id - 1 - record is 0 before the lost rows and cells
        // after them.
        for (int record = 0; record < source->Record_Count(); record += 1 + record % 7) {
            const std::string id = source->Cell_Text(record, 0);
            ASSERT_FALSE(id.empty()) << record;
            lost = std::stoi(id) - 1 - record;
            ASSERT_TRUE(lost == 0 || lost == cells) << record << " shows " << id;
        }
        EXPECT_EQ(lost, cells);
        // The last counted record must be row 100000, so counting continues past the damage.
        ASSERT_TRUE(source->Go_To(source->Record_Count() - 1));
        EXPECT_EQ(source->Field_Text(1), "row 100000");
    }
}

TEST_F(Sqlite_Damage_Test, ARangeThatReadsShortIsRememberedUntilTheTableIsOpenedAgain)
{
    // wide has 1998 columns: id, c1 with 20000 'p' characters, then c2..c1997 holding x * 10000 +
    // i. For example, in row 3, c5 is 30005. Each row spills onto overflow pages.
    std::string columns = "id INTEGER PRIMARY KEY", values = "x";
    for (int i = 1; i < 1998; ++i) {
        columns += ", c" + std::to_string(i);
        values += i == 1 ? std::string(", printf('%.*c', 20000, 'p')") : ", x * 10000 + " + std::to_string(i);
    }
    Exec("CREATE TABLE wide (" + columns +
         ");"
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20) "
         "INSERT INTO wide SELECT " +
         values + " FROM c;");
    // The first page of the chain that holds the rest of record 6: the rest cannot be found.
    const int page = std::stoi(Stored("SELECT pageno, 1 FROM dbstat WHERE name = 'wide' AND path LIKE '%+000000' "
                                      "ORDER BY path LIMIT 1 OFFSET 5"));
    const std::string held = Overwrite_Page(page);
    auto source = Record_Source::Open(m_path);
    ASSERT_TRUE(source && source->Open_Table("wide"));
    // Counting reads no record whole, so all 20 records are still counted.
    ASSERT_EQ(source->Record_Count(), 20); // the count reads no record whole
    std::vector<int> unread;
    for (int record = 0; record < 20; ++record)
        if (source->Cell_Text(record, 1997).empty())
            unread.push_back(record);
    // At least one record reads empty in the last column, but not all of them.
    ASSERT_FALSE(unread.empty());
    EXPECT_LT(unread.size(), 20u);
    EXPECT_TRUE(source->Damaged());
    // A record that read short must not give its values through Go_To and Record_Values either.
    EXPECT_FALSE(source->Go_To(unread.front()) && source->Record_Values());

    // Mended underneath, the short range is not read again (every cell would read it again)...
    Overwrite_Page(page, held);
    for (int record : unread)
        EXPECT_EQ(source->Cell_Text(record, 1997), "") << record;
    // ...until the table is opened again.
    ASSERT_TRUE(source->Open_Table("wide"));
    for (int record = 0; record < 20; ++record)
        EXPECT_EQ(source->Cell_Text(record, 1997), std::to_string((record + 1) * 10000 + 1997)) << record;
}

} // namespace
