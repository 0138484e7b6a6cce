#pragma once

#include "platform/record_source/Like_Pattern.h"
#include "platform/record_source/Record_Source.h"
#include "platform/record_source/Sqlite_Column_Type.h"

#include <cstdint>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// SQLite files through libsqlite3, read and written. Names are quoted as identifiers and
// values bound as parameters, so no character in a name or value can change a statement; a
// search pattern reaches its matching function as a bound object, never as SQL text.
// Records are read in rowid order by ranges: while counting, the rowid of every 256th record
// is kept, so any range is found from the nearest of them. A record is stored back by its
// rowid; a table without one is read by position and cannot be changed. The first records a
// search finds are read by their rowids, so that rare matches are not searched for twice.
// A damaged table is read around the parts that cannot be read, as far as its rowids lead there.
class Sqlite_Record_Source final : public Record_Source
{
public:
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error);
    ~Sqlite_Record_Source() override;
    void Wait_For_Locks(int ms) override;

protected:
    std::vector<std::string> Utf8_Table_Names(bool &failed) override;
    bool Select(std::string_view table, std::string_view filter_field, const Like_Pattern *filter,
                std::vector<std::string> &field_names, std::string *error) override;
    bool Count_Some(int most) override;
    int Counted() const override { return m_counted; }
    bool Counted_All() const override { return m_counted_all; }
    bool Read_Rows(int first, int count, Record_Table &rows) override;
    bool Read_Record(std::int64_t identity, std::vector<std::string> &values, std::vector<Value_Kind> &kinds) override;
    bool Changed_Elsewhere() override;
    bool Locked_Now() const override;
    void Restart_Count() override;
    bool File_Damaged() const override { return m_damaged; }
    bool Accepts(int field, std::string_view text, std::string *error) override;
    bool Store(const Shown_Record &shown, const std::map<int, std::string> &changes, std::vector<std::string> &values,
               std::vector<Value_Kind> &kinds, std::string *error) override;

private:
    struct Statement_Closer
    {
        void operator()(sqlite3_stmt *statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Statement_Closer>;

    explicit Sqlite_Record_Source(sqlite3 *db);

    /** What tells that another file took the open one's place. */
    struct File_Stamp
    {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
        bool operator==(const File_Stamp &) const = default;
    };
    static File_Stamp Stamp_Of(const std::string &file);
    static sqlite3 *Connect(const std::string &file);
    static std::string Replaced_Text();
    /** Why a write failed: another program's lock said in words, else SQLite's own text. */
    std::string Write_Error_Text() const;
    /** Opens the file afresh; false (nothing changed) while another program holds it locked. */
    bool Reopen();
    void Prepare_Read_Record();
    bool Update_Shown(sqlite3_stmt *update, const Shown_Record &shown, const std::map<int, std::string> &changes,
                      std::string *error);

    Statement Prepare(const std::string &sql) const;
    bool Read_Columns(std::string *error);
    std::string Pick_Identity() const;
    /** The search's condition, "1" without one; its pattern is bound by Bind_Filter. */
    std::string Match_Sql() const;
    /** " WHERE <condition>" (first_condition) or " AND <condition>", "" without a search. */
    std::string Filter_Sql(bool first_condition) const;
    void Bind_Filter(sqlite3_stmt *statement, int index) const;
    bool Count_Without_Rowid();
    std::vector<std::string> Row_Values(sqlite3_stmt *statement, int first_column, bool cut, bool *not_all,
                                        std::vector<Value_Kind> *kinds = nullptr) const;
    bool Read_From(std::int64_t start, int skip, int count, Record_Table &rows);
    bool Read_Found(int first, int count, Record_Table &rows);
    /** The record with this rowid stepped to by m_read_record; nullptr (reset) with step's result when not. */
    sqlite3_stmt *Step_Record(std::int64_t rowid, int &step);
    bool Skip_Damage();
    std::optional<std::int64_t> Readable_After(std::int64_t last) const;
    std::string Error_Text() const;
    /** Whether the selected table is no longer in the file (another program dropped it). */
    bool Table_Gone() const;
    /** PRAGMA data_version; -1 while another program holds the file locked. */
    std::int64_t Data_Version() const;

    sqlite3 *m_db;
    std::string m_file;                 // native path
    File_Stamp m_stamp;                 // of the file as last opened or written by this connection
    bool m_gone = false;                // the file was replaced and the table is no longer there as shown
    std::string m_table;                // UTF-8 name of the selected table
    std::vector<std::string> m_columns; // UTF-8 column names
    std::vector<Sqlite_Column_Type> m_types;
    std::string m_identity; // rowid alias, "" when the table has none
    int m_filter_column = -1;
    std::optional<Like_Pattern> m_filter;

    int m_counted = 0;
    bool m_counted_all = true;
    std::int64_t m_scan_from = 0;                // rowid the count goes on from
    std::int64_t m_last_scanned = 0;             // rowid of the last record looked at while counting
    std::vector<std::int64_t> m_checkpoints;     // rowid of record k * Checkpoint_Step
    std::vector<std::int64_t> m_found;           // rowid of each of the first Found_Limit records of a search
    std::map<std::int64_t, std::int64_t> m_gaps; // last rowid read before a damaged part -> first after it
    bool m_damaged = false;
    Statement m_read_record;
    Statement m_data_version; // PRAGMA data_version: changes when another connection commits
    std::int64_t m_seen_version = 0;
};
