#include "platform/record_source/Mdb_Reader.h"

#include "platform/record_source/Isolated_Job.h"

#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// Room for one bound value: a memo holds up to 65535 UCS-2 characters, at most 3 UTF-8 bytes each.
constexpr size_t Bind_Size = 3 * 65536 + 16;

// Types with a text form; binary, OLE and unknown types are not read and show empty.
bool Has_Text(const MdbColumn *column)
{
    switch (column->col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
    case MDB_NUMERIC:
        return true;
    default:
        return false;
    }
}

// A page holds at most 256 rows (a row is addressed by one byte within its page), so a file
// cannot hold more records than this; a damaged file that yields more is cut short.
std::int64_t Most_Records(long long file_size)
{
    constexpr long long Smallest_Page = 2048;
    return std::int64_t(std::max(file_size, 0LL) / Smallest_Page + 1) * 256;
}

struct Table_Closer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

// A catalog entry made by hand: the library's own catalog reader also parses every object's
// property blocks, which a damaged file can make it loop over for a very long time.
MdbCatalogEntry Entry(MdbHandle *mdb, const std::string &name, unsigned long page)
{
    MdbCatalogEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = page;
    std::snprintf(entry.object_name, sizeof entry.object_name, "%s", name.c_str());
    return entry;
}

// The rows of one table as UTF-8 texts, through columns bound to buffers of Bind_Size.
class Row_Reader
{
public:
    Row_Reader(MdbCatalogEntry &entry, long long file_size)
        : m_def(mdb_read_table(&entry))
        , m_most(Most_Records(file_size))
        , m_file_size(file_size)
    {
        if (!m_def || !mdb_read_columns(m_def.get()) || m_def->columns->len != m_def->num_cols) {
            m_def.reset();
            return;
        }
        m_bound.resize(m_def->num_cols);
        for (unsigned i = 0; i < m_def->num_cols; ++i) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(m_def->columns, i));
            m_columns.push_back(column);
            if (!Has_Text(column))
                continue;
            m_bound[i] = std::make_unique_for_overwrite<char[]>(Bind_Size);
            m_bound[i][0] = '\0';
            mdb_bind_column(m_def.get(), int(i) + 1, m_bound[i].get(), nullptr);
        }
        mdb_rewind_table(m_def.get());
    }

    bool Readable() const { return m_def != nullptr; }
    const std::vector<MdbColumn *> &Columns() const { return m_columns; }
    /** True when the file held more rows than it has room for, or the table goes on past its end. */
    bool Damaged() const { return m_rows > m_most || m_cut; }

    /** The next row's values; false at the end (or when the file proves damaged). */
    bool Next(std::vector<std::string> &values)
    {
        if (!m_def || Damaged())
            return false;
        if (!mdb_fetch_row(m_def.get())) {
            m_cut = Pages_Missing();
            return false;
        }
        if (++m_rows > m_most)
            return false;
        values.assign(m_columns.size(), std::string());
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_bound[i])
                values[i] = Shown(m_columns[i], {m_bound[i].get(), strnlen(m_bound[i].get(), Bind_Size)});
        return true;
    }

private:
    // The library ends a table silently at a page it cannot read: the table's page map naming a
    // page after the last one read that the file does not hold whole means the file was cut.
    bool Pages_Missing() const
    {
        MdbHandle *mdb = m_def->entry->mdb;
        const gint32 next = mdb_map_find_next(mdb, m_def->usage_map, unsigned(m_def->map_sz), m_def->cur_phys_pg);
        return next > 0 && (static_cast<long long>(next) + 1) * mdb->fmt->pg_size > m_file_size;
    }

    // A date whose time is midnight shows as the date alone.
    static std::string Shown(const MdbColumn *column, std::string_view text)
    {
        constexpr std::string_view Midnight = " 00:00:00";
        if (column->col_type == MDB_DATETIME && text.ends_with(Midnight))
            text.remove_suffix(Midnight.size());
        return std::string(text);
    }

    std::unique_ptr<MdbTableDef, Table_Closer> m_def;
    std::int64_t m_most;
    std::int64_t m_rows = 0;
    long long m_file_size;
    bool m_cut = false;
    std::vector<MdbColumn *> m_columns;
    std::vector<std::unique_ptr<char[]>> m_bound;
};

int Column_Index(const std::vector<MdbColumn *> &columns, const char *name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (g_ascii_strcasecmp(columns[i]->name, name) == 0)
            return int(i);
    return -1;
}

struct Handle_Closer
{
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
using Handle = std::unique_ptr<MdbHandle, Handle_Closer>;

// The rest of this namespace runs in the child process of Isolated_Job.

Handle Open_Handle(const std::string &file)
{
    Handle mdb(mdb_open(file.c_str(), MDB_NOFLAGS));
    if (mdb) {
        mdb_set_bind_size(mdb.get(), Bind_Size);
        mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
        mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d");
        mdb->boolean_true_value = "True";
        mdb->boolean_false_value = "False";
    }
    return mdb;
}

long long File_Size(const std::string &file)
{
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 ? info.st_size : 0;
}

struct Table
{
    std::string name; // UTF-8, as in the file
    unsigned long page;
};

// The plain tables listed in MSysObjects (the catalog at page 2): type 1 without the
// system-object flag bits; the page of each table definition comes from its id. Nothing when
// the catalog cannot be read whole (random or zeroed pages, a cut file).
std::optional<std::vector<Table>> User_Tables(MdbHandle *mdb, long long file_size)
{
    std::vector<Table> tables;
    MdbCatalogEntry objects = Entry(mdb, "MSysObjects", 2);
    Row_Reader reader(objects, file_size);
    const int id = Column_Index(reader.Columns(), "Id"), name = Column_Index(reader.Columns(), "Name");
    const int type = Column_Index(reader.Columns(), "Type"), flags = Column_Index(reader.Columns(), "Flags");
    if (id < 0 || name < 0 || type < 0 || flags < 0)
        return std::nullopt;
    std::vector<std::string> row;
    while (reader.Next(row)) {
        const auto object_flags = std::uint32_t(std::strtoll(row[size_t(flags)].c_str(), nullptr, 10));
        if ((std::atoi(row[size_t(type)].c_str()) & 0x7f) == MDB_TABLE && !(object_flags & 0x80000002u))
            tables.push_back({row[size_t(name)], std::strtoul(row[size_t(id)].c_str(), nullptr, 10) & 0xffffff});
    }
    if (reader.Damaged())
        return std::nullopt;
    return tables;
}

} // namespace

namespace Mdb_Reader {

bool Can_Open(const std::string &file) { return bool(Open_Handle(file)); }

bool Write_Table_Names(const std::string &file, int fd)
{
    Handle mdb = Open_Handle(file);
    if (!mdb)
        return false;
    const std::optional<std::vector<Table>> tables = User_Tables(mdb.get(), File_Size(file));
    if (!tables)
        return false;
    for (const Table &table : *tables)
        if (!Isolated_Job::Write(fd, table.name))
            return false;
    return true;
}

// Writes the field count, the field names, then every value row by row.
bool Write_Table(const std::string &file, const std::string &name, int fd)
{
    Handle mdb = Open_Handle(file);
    if (!mdb)
        return false;
    const long long size = File_Size(file);
    const std::vector<Table> tables = User_Tables(mdb.get(), size).value_or(std::vector<Table>());
    auto found = std::find_if(tables.begin(), tables.end(), [&](const Table &t) { return t.name == name; });
    if (found == tables.end())
        return false;
    MdbCatalogEntry entry = Entry(mdb.get(), found->name, found->page);
    Row_Reader reader(entry, size);
    if (!reader.Readable() || !Isolated_Job::Write(fd, std::to_string(reader.Columns().size())))
        return false;
    for (const MdbColumn *column : reader.Columns())
        if (!Isolated_Job::Write(fd, column->name))
            return false;
    std::vector<std::string> values;
    while (reader.Next(values))
        for (const std::string &value : values)
            if (!Isolated_Job::Write(fd, value))
                return false;
    return !reader.Damaged();
}

} // namespace Mdb_Reader
