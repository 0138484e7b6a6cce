// Reads the two real Access files that Debian ships (fetched by record_source_fixtures.sh).
#include "../support/Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/record_source/Record_Source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Builds the fixture path from the folder in ZANTO_RECORD_SOURCE_DATA plus "/mdb/" and the name.
// If the variable is unset, the path starts at "/mdb/". If the variable is unset or the file is
// absent, a non-fatal failure is recorded but the path is still returned, so the caller's open
// then fails and reports its own error as well.
std::string Fixture(const std::string &name)
{
    const char *folder = std::getenv("ZANTO_RECORD_SOURCE_DATA");
    std::string path = std::string(folder ? folder : "") + "/mdb/" + name;
    if (!folder || !Files::Exists(path))
        ADD_FAILURE() << name << " is missing: the test set-up (record_source_fixtures.sh) could not fetch it "
                      << "with apt-get download; see the output of the record_source_fixtures test";
    return path;
}

// Opens a fixture and, if it fails, records the converted error text. The pointer is returned even
// when empty, so each test can stop on it with ASSERT_TRUE.
std::unique_ptr<Record_Source> Open_Fixture(const std::string &name)
{
    std::string error;
    auto source = Record_Source::Open(Fixture(name), &error);
    EXPECT_TRUE(source) << Codec::To_Utf8(error);
    return source;
}

// One expected value: record is a 0-based position, field is looked up by name, and text is
// compared with Field_Text on that record.
struct Cell
{
    int record;
    const char *field;
    const char *text;
};

// One fixture file that holds exactly one user table; field_count and record_count are checked
// right after Open_Table.
struct Mdb_Case
{
    const char *file;
    const char *table;
    int field_count;
    int record_count;
    std::vector<Cell> cells;
};

class Mdb_Read_Test : public ::testing::TestWithParam<Mdb_Case>
{
};

// Linear search over the open table's field names. It returns -1 when nothing matches, which the
// caller turns into a fatal failure naming the field.
int Field_Index(const Record_Source &source, const std::string &name)
{
    for (int i = 0; i < source.Field_Count(); ++i)
        if (source.Field_Name(i) == name)
            return i;
    return -1;
}

TEST_P(Mdb_Read_Test, ListsAndReadsTheTable)
{
    const Mdb_Case &c = GetParam();
    auto source = Open_Fixture(c.file);
    ASSERT_TRUE(source);
    // The list must hold only the one table, so the database's own system tables must be filtered
    // out.
    EXPECT_EQ(source->Table_Names(), std::vector<std::string> {c.table}); // no MSys* system tables
    std::string error;
    ASSERT_TRUE(source->Open_Table(c.table, &error)) << Codec::To_Utf8(error);
    EXPECT_EQ(source->Field_Count(), c.field_count);
    EXPECT_EQ(source->Record_Count(), c.record_count);
    // Each cell moves the current record with Go_To before reading, so cells may visit records in
    // any order.
    for (const Cell &cell : c.cells) {
        int field = Field_Index(*source, cell.field);
        ASSERT_GE(field, 0) << cell.field;
        ASSERT_TRUE(source->Go_To(cell.record));
        EXPECT_EQ(source->Field_Text(field), cell.text) << cell.field;
    }
}

// The suffix of each test name is the table name, so it must consist of letters, digits and
// underscores, as "FPdev" and "Monitor_Authenticate" do. In the first file, record 7 holds id "6",
// so an id and a position differ. The second file shows booleans as "True"/"False" and a date-time
// as "YYYY-MM-DD HH:MM:SS".
INSTANTIATE_TEST_SUITE_P(
    Debian_Files, Mdb_Read_Test,
    ::testing::Values(Mdb_Case {"testodbc.mdb",
                                "FPdev",
                                3,
                                8,
                                {{0, "id", "1"},
                                 {0, "UserName", "Michael Van Canneyt"},
                                 {0, "InstEmail", "Michael@tfdec1.fys.kuleuven.ac.be"},
                                 {7, "id", "6"},
                                 {7, "UserName", "Jonas Maebe"}}},
                      Mdb_Case {
                          "Monitor.mdb",
                          "Monitor_Authenticate",
                          12,
                          1,
                          {{0, "ID", "1"},
                           {0, "LineNumber", "1234567890"},
                           {0, "LinePassword", "12345678"},
                           {0, "Graph_Day", "True"},
                           {0, "Graph_EMail", "False"},
                           {0, "LastVisit", "2000-06-17 20:36:24"},
                           {0, "Comment", "Example Circuit Added For Monitor Example To Potential New Clients"}}}),
    [](const auto &info) { return std::string(info.param.table); });

// The file's bytes are read before opening and compared after the source is destroyed. Neither the
// refused write nor the save with nothing pending may leave a trace in the file. Field 1 is used
// because both tables have at least two fields.
TEST(Mdb_Record_Source, RefusesEveryWriteAndLeavesTheFileAlone)
{
    for (const char *name : {"testodbc.mdb", "Monitor.mdb"}) {
        const std::string before = Files::Read_File(Fixture(name));
        auto source = Open_Fixture(name);
        ASSERT_TRUE(source);
        ASSERT_TRUE(source->Open_Table(source->Table_Names().at(0)));
        ASSERT_TRUE(source->Go_To(0));
        const std::string value = source->Field_Text(1);
        std::string error;
        EXPECT_FALSE(source->Write_Field(1, "changed", &error)) << name;
        EXPECT_FALSE(error.empty()) << "the window needs a reason to show";
        EXPECT_TRUE(source->Save_Record()); // nothing pending, nothing stored
        EXPECT_EQ(source->Field_Text(1), value);
        // The source is destroyed before the file is read again, so anything written when it
        // closes would show in the comparison.
        source.reset();
        EXPECT_EQ(Files::Read_File(Fixture(name)), before) << name;
    }
}

// A search on one field. user_names lists field 1 (UserName) of each kept record, in record order.
struct Search_Case
{
    const char *field;
    const char *pattern;
    std::vector<std::string> user_names;
};

class Mdb_Search_Test : public ::testing::TestWithParam<Search_Case>
{
};

TEST_P(Mdb_Search_Test, KeepsTheMatchingRecords)
{
    const Search_Case &c = GetParam();
    auto source = Open_Fixture("testodbc.mdb");
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->Open_Matching("FPdev", c.field, c.pattern));
    std::vector<std::string> names;
    // Walks from record 0 with Move_Next until Position equals Record_Count. That is the
    // one-past-the-end position, and Move_Next does not go beyond it, as the navigation test
    // checks.
    for (source->Go_To(0); source->Position() < source->Record_Count(); source->Move_Next())
        names.push_back(source->Field_Text(1));
    EXPECT_EQ(names, c.user_names) << c.field << " like " << c.pattern;
}

// "%van%" keeping "Van" shows that matching ignores letter case. The two patterns holding quotes
// must match nothing rather than alter the query. "_" stands for exactly one character. "%%%"
// matches every record, listed in table order.
INSTANTIATE_TEST_SUITE_P(
    Keywords, Mdb_Search_Test,
    ::testing::Values(Search_Case {"UserName", "%van%", {"Michael Van Canneyt"}},
                      Search_Case {"id", "%7%", {"Peter Vreman"}}, // a number compared as text
                      Search_Case {"InstEmail", "%.be%", {"Michael Van Canneyt", "Jonas Maebe"}},
                      Search_Case {"UserName", "%' or ''='%", {}}, Search_Case {"UserName", "%\" or \"\"=\"%", {}},
                      Search_Case {"UserName", "%Mu_ler%", {"Pierre Muller"}},
                      Search_Case {"UserName",
                                   "%%%",
                                   {"Michael Van Canneyt", "Florian Klaempfl", "Carl-Eric Codere", "Daniel Mantione",
                                    "Pierre Muller", "Peter Vreman", "Gerry Dubois", "Jonas Maebe"}}));

// A field name holding a double quote and a table name holding "];" are refused with an error
// instead of being run. After each failure no table is open, which shows as zero fields and zero
// records.
TEST(Mdb_Record_Source, SearchOnAMissingFieldOrTableFailsEmpty)
{
    auto source = Open_Fixture("testodbc.mdb");
    ASSERT_TRUE(source);
    std::string error;
    EXPECT_FALSE(source->Open_Matching("FPdev", "User\"Name", "%a%", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(source->Field_Count(), 0);
    EXPECT_FALSE(source->Open_Table("FPdev]; drop table FPdev", &error));
    EXPECT_EQ(source->Record_Count(), 0);
}

// The table has 8 records. Go_To accepts only positions 0..7 and leaves the position alone on
// refusal. Move_Next can reach 8, one past the last record, and stops there. At that position
// Field_Text gives empty text and Write_Field is refused.
TEST(Mdb_Record_Source, NavigationStaysOnExistingRecords)
{
    auto source = Open_Fixture("testodbc.mdb");
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->Open_Table("FPdev"));
    EXPECT_EQ(source->Position(), 0);
    EXPECT_FALSE(source->Go_To(8));
    EXPECT_FALSE(source->Go_To(-1));
    EXPECT_EQ(source->Position(), 0);
    for (int i = 0; i < 8; ++i)
        source->Move_Next();
    EXPECT_EQ(source->Position(), 8); // past the last record
    EXPECT_EQ(source->Field_Text(0), "");
    source->Move_Next();
    EXPECT_EQ(source->Position(), 8);
    EXPECT_FALSE(source->Write_Field(0, "1"));
}

// Four things that are not databases must fail to open: a file cut short, a path that no longer
// exists, a FIFO and a folder. The first two must also give a reason. Opening a FIFO for reading
// blocks until a writer appears, so the source must refuse it before reading.
TEST(Record_Source, RefusesFilesThatAreNoDatabase)
{
    Temp_Program program;
    const std::string path = program.Path("not-a-database.mdb");
    // The explicit length of 19 keeps the leading NUL bytes, which constructing from a plain char
    // pointer would stop at.
    ASSERT_TRUE(Files::Write_File(path, std::string("\0\1\0\0Standard Jet DB", 19))); // cut inside the magic
    std::string error;
    EXPECT_FALSE(Record_Source::Open(path, &error));
    EXPECT_FALSE(error.empty());
    Files::Delete_File(path);
    // The error is cleared so the next check sees a message produced by the missing file, not the
    // one left over from the cut file.
    error.clear();
    EXPECT_FALSE(Record_Source::Open(path, &error));
    EXPECT_FALSE(error.empty());
    // A pipe with no writer and a folder: refused at once, not waited on.
    ASSERT_EQ(::mkfifo(Files::Native_Path(path).c_str(), 0600), 0);
    EXPECT_FALSE(Record_Source::Open(path));
    EXPECT_FALSE(Record_Source::Open(program.Directory()));
}

} // namespace
