#pragma once

#include "platform/record_source/Record_Source.h"

// Access files (Jet 3 and Jet 4) through mdbtools' libmdb, read-only: every write is refused.
// Text comes out of the library as UTF-8 (Jet 4 stores UCS-2, Jet 3 the file's code page).
// The library is not safe on damaged files (it can crash or loop), so every read of the file
// runs in a child process (Isolated_Job) and only its texts come back.
class Mdb_Record_Source final : public Record_Source
{
public:
    static std::unique_ptr<Record_Source> Open(std::string_view path, std::string *error);
    ~Mdb_Record_Source() override;

    std::vector<std::string> Table_Names() override;

protected:
    bool Load_Table(std::string_view table, Record_Table &records, std::string *error) override;
    bool Accepts(int field, std::string_view text, std::string *error) override;
    bool Store(std::int64_t identity, const std::map<int, std::string> &changes, std::vector<std::string> &values,
               std::string *error) override;

private:
    explicit Mdb_Record_Source(std::string file);

    /** The table names as the file holds them (UTF-8). */
    std::vector<std::string> Utf8_Table_Names() const;

    std::string m_file; // on-disk path
};
