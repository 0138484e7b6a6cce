#pragma once

#include "platform/record_source/Record_Source.h"
#include "platform/record_source/Sqlite_Column_Type.h"

struct sqlite3;
struct sqlite3_stmt;

// SQLite files through libsqlite3, read and written. Names are quoted as identifiers and
// values bound as parameters, so no character in a name or value can change a statement.
// A record is stored back by its rowid; a table without one can be read but not changed.
class Sqlite_Record_Source final : public Record_Source
{
public:
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error);
    ~Sqlite_Record_Source() override;

    std::vector<std::string> Table_Names() override;

protected:
    bool Load_Table(std::string_view table, Record_Table &records, std::string *error) override;
    bool Accepts(int field, std::string_view text, std::string *error) override;
    bool Store(std::int64_t identity, const std::map<int, std::string> &changes, std::vector<std::string> &values,
               std::string *error) override;

private:
    explicit Sqlite_Record_Source(sqlite3 *db);

    std::vector<std::string> Utf8_Table_Names();
    bool Read_Columns(std::string *error);
    std::string Pick_Identity() const;
    std::vector<std::string> Row_Values(sqlite3_stmt *statement, int first_column) const;
    std::string Error_Text() const;

    sqlite3 *m_db;
    std::string m_table;                    // UTF-8 name of the loaded table
    std::vector<std::string> m_columns;     // UTF-8 column names
    std::vector<Sqlite_Column_Type> m_types;
    std::string m_identity;                 // rowid alias, "" when the table has none
};
