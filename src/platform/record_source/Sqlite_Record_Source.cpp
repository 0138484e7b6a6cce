#include "platform/record_source/Sqlite_Record_Source.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <sqlite3.h>

#include <QVariant>

namespace {

struct Statement_Closer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Statement_Closer>;

Statement Prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// A name as an SQL identifier: in double quotes, inner double quotes doubled.
std::string Quoted(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Column_Text(sqlite3_stmt *statement, int column)
{
    int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? Codec::From_Utf8({text, size_t(sqlite3_column_bytes(statement, column))}) : std::string();
}

int Bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QString: {
        QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    default:
        return sqlite3_bind_null(statement, index);
    }
}

// Settings against a hostile file: no schema code (triggers, views) with side effects.
void Harden(sqlite3 *db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, 2000);
}

} // namespace

Sqlite_Record_Source::Sqlite_Record_Source(sqlite3 *db) : m_db(db) {}

Sqlite_Record_Source::~Sqlite_Record_Source()
{
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Record_Source> Sqlite_Record_Source::Open(std::string_view path, std::string *error)
{
    sqlite3 *db = nullptr;
    const std::string file = Files::Native_Path(path).string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (db)
        Harden(db);
    if (!db || !Prepare(db, "SELECT name FROM sqlite_master")) {
        sqlite3_close_v2(db);
        Fail(error, G("无法读取这个 SQLite 数据库文件。"));
        return nullptr;
    }
    return std::unique_ptr<Record_Source>(new Sqlite_Record_Source(db));
}

std::string Sqlite_Record_Source::Error_Text() const
{
    return Codec::From_Utf8(sqlite3_errmsg(m_db));
}

std::vector<std::string> Sqlite_Record_Source::Utf8_Table_Names()
{
    std::vector<std::string> names;
    Statement list = Prepare(m_db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (list && sqlite3_step(list.get()) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0));
        if (name)
            names.emplace_back(name, size_t(sqlite3_column_bytes(list.get(), 0)));
    }
    return names;
}

std::vector<std::string> Sqlite_Record_Source::Table_Names()
{
    std::vector<std::string> names;
    for (const std::string &name : Utf8_Table_Names())
        names.push_back(Codec::From_Utf8(name));
    return names;
}

// Column names and declared types of m_table, from the statement that reads it.
bool Sqlite_Record_Source::Read_Columns(std::string *error)
{
    Statement all = Prepare(m_db, "SELECT * FROM " + Quoted(m_table));
    if (!all)
        return Fail(error, Error_Text());
    for (int i = 0; i < sqlite3_column_count(all.get()); ++i) {
        const char *name = sqlite3_column_name(all.get(), i);
        const char *type = sqlite3_column_decltype(all.get(), i);
        m_columns.emplace_back(name ? name : "");
        m_types.emplace_back(type ? type : "");
    }
    return true;
}

// The first of SQLite's names for the rowid that no column hides, tried on the table itself
// (a WITHOUT ROWID table has none).
std::string Sqlite_Record_Source::Pick_Identity() const
{
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        bool hidden = false;
        for (const std::string &column : m_columns)
            hidden = hidden || QString::fromUtf8(column).compare(alias, Qt::CaseInsensitive) == 0;
        if (!hidden)
            return Prepare(m_db, std::string("SELECT ") + alias + " FROM " + Quoted(m_table)) ? alias : "";
    }
    return {};
}

std::vector<std::string> Sqlite_Record_Source::Row_Values(sqlite3_stmt *statement, int first_column) const
{
    std::vector<std::string> values;
    for (size_t i = 0; i < m_columns.size(); ++i)
        values.push_back(Column_Text(statement, first_column + int(i)));
    return values;
}

bool Sqlite_Record_Source::Load_Table(std::string_view table, Record_Table &records, std::string *error)
{
    m_table.clear();
    m_columns.clear();
    m_types.clear();
    m_identity.clear();
    for (const std::string &name : Utf8_Table_Names())
        if (m_table.empty() && Codec::From_Utf8(name) == table)
            m_table = name;
    if (m_table.empty())
        return Fail(error, G("数据库中没有这个表。"));
    if (!Read_Columns(error))
        return false;
    m_identity = Pick_Identity();

    std::vector<std::string> names;
    for (const std::string &column : m_columns)
        names.push_back(Codec::From_Utf8(column));
    records.Set_Field_Names(std::move(names));

    const int first = m_identity.empty() ? 0 : 1;
    Statement read = Prepare(m_db, "SELECT " + (first ? m_identity + ", " : std::string()) + "* FROM " + Quoted(m_table));
    if (!read)
        return Fail(error, Error_Text());
    int step;
    for (std::int64_t row = 0; (step = sqlite3_step(read.get())) == SQLITE_ROW; ++row) {
        std::int64_t identity = first ? sqlite3_column_int64(read.get(), 0) : row;
        if (!records.Append(Row_Values(read.get(), first), identity))
            return Fail(error, G("这个表太大,无法全部读入。"));
    }
    return step == SQLITE_DONE || Fail(error, Error_Text());
}

bool Sqlite_Record_Source::Accepts(int field, std::string_view text, std::string *error)
{
    if (m_identity.empty())
        return Fail(error, G("这个表没有行号,不能修改。"));
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return Fail(error, G("数据库文件是只读的,不能修改。"));
    QVariant value;
    if (!m_types[size_t(field)].Convert(Codec::To_Unicode(text), value))
        return Fail(error, G("这个值不符合字段的类型。"));
    return true;
}

bool Sqlite_Record_Source::Store(std::int64_t identity, const std::map<int, std::string> &changes,
                                 std::vector<std::string> &values, std::string *error)
{
    std::string sql = "UPDATE " + Quoted(m_table) + " SET ";
    for (const auto &[field, text] : changes)
        sql += (sql.back() == ' ' ? "" : ", ") + Quoted(m_columns[size_t(field)]) + " = ?";
    sql += " WHERE " + m_identity + " = ?";
    Statement update = Prepare(m_db, sql);
    if (!update)
        return Fail(error, Error_Text());
    int index = 1;
    for (const auto &[field, text] : changes) {
        QVariant value;
        m_types[size_t(field)].Convert(Codec::To_Unicode(text), value);
        Bind(update.get(), index++, value);
    }
    sqlite3_bind_int64(update.get(), index, identity);
    if (sqlite3_step(update.get()) != SQLITE_DONE)
        return Fail(error, Error_Text());
    if (sqlite3_changes(m_db) != 1)
        return Fail(error, G("这条记录已经不在数据库中。"));

    Statement reread = Prepare(m_db, "SELECT * FROM " + Quoted(m_table) + " WHERE " + m_identity + " = ?");
    if (!reread)
        return Fail(error, Error_Text());
    sqlite3_bind_int64(reread.get(), 1, identity);
    if (sqlite3_step(reread.get()) != SQLITE_ROW)
        return Fail(error, Error_Text());
    values = Row_Values(reread.get(), 0);
    return true;
}
