/*
 * Keeps a stack of open table files and sends every operation to the top one. Opening a path
 * already in the stack moves that same Open_Table to the top instead of loading it again, so its
 * position survives. Closing removes every entry with that path. Position 0 and Record_Count()+1
 * mean "before the first" and "past the last"; Current_Record turns both into 0, which reads and
 * writes treat as no record.
 */
#include "platform/table_database/Table_Database.h"

#include "platform/table_database/Table_File.h"

#include <algorithm>
#include <memory>

namespace {

struct Open_Table
{
    Table_File file;
    int position = 0; // 1-based; 0 or past the last record: none current
};

// shared_ptr keeps an Open_Table alive while Open_Database moves it from its old place to the
// back.
std::vector<std::shared_ptr<Open_Table>> g_open; // in opening order; the last is current

Open_Table *Current() { return g_open.empty() ? nullptr : g_open.back().get(); }

int Current_Record()
{
    Open_Table *table = Current();
    if (!table || table->position < 1 || table->position > table->file.Record_Count())
        return 0;
    return table->position;
}

} // namespace

namespace Table_Database {

bool Open_Database(std::string_view path)
{
    const auto open =
        std::find_if(g_open.begin(), g_open.end(), [&](const auto &table) { return table->file.Path() == path; });
    if (open != g_open.end()) {
        auto table = *open;
        g_open.erase(open);
        g_open.push_back(table);
        return true;
    }
    auto table = std::make_shared<Open_Table>();
    if (!table->file.Load(path))
        return false;
    // A file with no records starts with no current record.
    table->position = table->file.Record_Count() > 0 ? 1 : 0;
    g_open.push_back(table);
    return true;
}

void Close_Database(std::string_view path)
{
    // Every entry with this path goes, even if the path was opened through several windows.
    std::erase_if(g_open, [&](const auto &table) { return table->file.Path() == path; });
}

int Record_Count() { return Current() ? Current()->file.Record_Count() : 0; }

void Go_First_Record()
{
    if (Open_Table *table = Current())
        table->position = 1;
}

// The result is clamped between the two "none" positions. For example, with 3 records at position
// 3, Skip_Records(5) gives 4 (past the last) and Skip_Records(-10) gives 0.
void Skip_Records(int n)
{
    if (Open_Table *table = Current())
        table->position = std::clamp(table->position + n, 0, table->file.Record_Count() + 1);
}

void Go_To_Record(int n)
{
    if (Open_Table *table = Current())
        table->position = n >= 1 && n <= table->file.Record_Count() ? n : 0;
}

std::string Read_Field(std::string_view field_name)
{
    const int n = Current_Record();
    return n ? Current()->file.Value(n, field_name) : std::string();
}

bool Is_Writable() { return Current() && Current()->file.Is_Writable(); }

bool Append_Record(const std::vector<std::string> &values)
{
    Open_Table *table = Current();
    if (!table || !table->file.Append(values))
        return false;
    // The new record becomes current, since it is now the last one.
    table->position = table->file.Record_Count();
    return true;
}

bool Replace_Record(const std::vector<std::string> &values)
{
    const int n = Current_Record();
    return n && Current()->file.Replace(n, values);
}

bool Delete_Record()
{
    const int n = Current_Record();
    return n && Current()->file.Mark_Deleted(n);
}

bool Purge_Deleted_Records()
{
    Open_Table *table = Current();
    if (!table || !table->file.Purge_Deleted())
        return false;
    // The count may have shrunk. For example, at position 5 of 5 records with two purged, min(5,
    // 3+1) gives 4, which is past the last, so no record is current.
    table->position = std::min(table->position, table->file.Record_Count() + 1);
    return true;
}

} // namespace Table_Database
