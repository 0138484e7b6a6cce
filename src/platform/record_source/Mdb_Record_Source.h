#pragma once

#include "platform/record_source/Record_Source.h"

// Access files (Jet 3 and Jet 4) through mdbtools' libmdb, read-only: every write is refused.
// Text comes out of the library as UTF-8 (Jet 4 stores UCS-2, Jet 3 the file's code page).
// The library is not safe on damaged files (it can crash or loop), so every read of the file
// runs in a child process (Isolated_Job) and only its texts come back. The library reads a
// table's rows only in order, so a selected table (or search result) is held whole, bounded
// by Record_Table::Memory_Limit; the record's number in it is its identity.
class Mdb_Record_Source final : public Record_Source
{
public:
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error);
    ~Mdb_Record_Source() override;

protected:
    std::vector<std::string> Utf8_Table_Names(bool &failed) override;
    bool Select(std::string_view table, std::string_view filter_field, const Like_Pattern *filter,
                std::vector<std::string> &field_names, std::string *error) override;
    bool Count_Some(int) override { return true; }
    int Counted() const override { return m_records.Record_Count(); }
    bool Counted_All() const override { return true; }
    bool Read_Rows(int first, int count, Record_Table &rows) override;
    bool Read_Record(std::int64_t identity, std::vector<std::string> &values, std::vector<Value_Kind> &kinds) override;
    bool Accepts(int field, std::string_view text, std::string *error) override;
    bool Store(const Shown_Record &shown, const std::map<int, std::string> &changes, std::vector<std::string> &values,
               std::vector<Value_Kind> &kinds, std::string *error) override;

private:
    explicit Mdb_Record_Source(std::string file);

    std::string m_file; // on-disk path
    Record_Table m_records;
};
