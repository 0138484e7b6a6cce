#pragma once

#include "platform/Record_Source.h"

// Access files (Jet 3 and Jet 4) through mdbtools' libmdb, read-only: every write is refused.
// Text comes out of the library as UTF-8 (Jet 4 stores UCS-2, Jet 3 the file's code page).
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
    struct Handle;
    struct Table
    {
        std::string name; // UTF-8, as in the file
        unsigned long page;
    };

    std::vector<Table> User_Tables() const;
 // the library's file handle (an unnamed struct, so it cannot be declared here)

    explicit Mdb_Record_Source(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> m_handle;
};
