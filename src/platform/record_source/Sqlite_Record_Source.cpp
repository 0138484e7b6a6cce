#include "platform/record_source/Sqlite_Record_Source.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QVariant>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr int Checkpoint_Step = 256;
constexpr size_t Found_Limit = 65536; // rowids of a search's first records kept (512 KB)
constexpr const char *Pattern_Type = "zanto_like_pattern";

bool Can_Prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    const bool prepared = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &statement, nullptr) == SQLITE_OK;
    sqlite3_finalize(statement);
    return prepared;
}

// A name as an SQL identifier: in double quotes, inner double quotes doubled.
std::string Quoted(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// At most limit bytes of UTF-8 text, cut before a character that does not fit whole.
std::string_view Utf8_Cut(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// A text value as GBK; cut, only its first Cell_Limit bytes.
std::string Gbk_Text(const unsigned char *utf8, int bytes, bool cut)
{
    if (!utf8)
        return {};
    std::string_view text(reinterpret_cast<const char *>(utf8), size_t(bytes));
    return Codec::From_Utf8(cut ? Utf8_Cut(text, Record_Source::Cell_Limit) : text);
}

// A blob as the view shows it: its size and up to 16 leading bytes in hex.
std::string Blob_Text(sqlite3_stmt *statement, int column)
{
    const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    QString text = QStringLiteral("(二进制数据 %1 字节)").arg(size);
    for (int i = 0; bytes && i < std::min(size, 16); ++i)
        text += QStringLiteral(" %1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    if (size > 16)
        text += QStringLiteral(" ...");
    return Codec::From_Unicode(text);
}

Record_Source::Value_Kind Kind_Of(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return Record_Source::Value_Kind::Null;
    case SQLITE_BLOB:
        return Record_Source::Value_Kind::Blob;
    default:
        return Record_Source::Value_Kind::Text;
    }
}

// A column's value as text: NULL shows empty, a blob described. Cut, *was_cut tells whether it lost bytes.
std::string Column_Text(sqlite3_stmt *statement, int column, bool cut, bool *was_cut = nullptr)
{
    switch (Kind_Of(statement, column)) {
    case Record_Source::Value_Kind::Null:
        return {};
    case Record_Source::Value_Kind::Blob:
        return Blob_Text(statement, column);
    case Record_Source::Value_Kind::Text:
        break;
    }
    const unsigned char *text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    if (was_cut && cut && bytes > Record_Source::Cell_Limit)
        *was_cut = true;
    return Gbk_Text(text, bytes, cut);
}

// The search's matching function: zanto_like(value, pattern object) is 1 when the value's
// text matches the Like_Pattern bound as a pointer (which SQL text cannot make or read).
// NULL and blobs match nothing, as with LIKE.
void Like_Function(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto *pattern = static_cast<const Like_Pattern *>(sqlite3_value_pointer(arguments[1], Pattern_Type));
    const int type = sqlite3_value_type(arguments[0]);
    if (!pattern || type == SQLITE_NULL || type == SQLITE_BLOB) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const std::string_view text(utf8 ? utf8 : "", utf8 ? size_t(sqlite3_value_bytes(arguments[0])) : 0);
    sqlite3_result_int(context, pattern->Matches_Utf8(text) ? 1 : 0);
}

// Another connection holds the file locked (a write under way): no damage, the read is tried again later.
bool Locked(int step)
{
    const int primary = step & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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
    case QMetaType::QByteArray: { // stored text bytes, not all of them UTF-8
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        return sqlite3_bind_null(statement, index);
    }
}

// Bytes of the well-formed UTF-8 character at raw[at]; 0 when none starts there.
size_t Utf8_Length(std::string_view raw, size_t at)
{
    const auto byte = [&](size_t i) { return i < raw.size() ? static_cast<unsigned char>(raw[i]) : 0u; };
    const unsigned lead = byte(at);
    const auto tail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return tail(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) && tail(at + 3) ? 4 : 0;
    }
    return 0;
}

bool Is_Utf8(std::string_view raw)
{
    for (size_t at = 0; at < raw.size();) {
        const size_t length = Utf8_Length(raw, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// Stored text that is not all UTF-8 was shown decoded (each stray byte as U+FFFD): the change from
// the decoded text to now goes into the stored bytes, and the bytes around it stay as they were.
// Nothing when the decoded text is not what was shown.
std::optional<QByteArray> Merge_Into_Bytes(std::string_view raw, const QString &shown, const QString &now)
{
    QString decoded;
    std::vector<size_t> starts; // the stored byte each character of decoded starts at; then the end
    for (size_t at = 0; at < raw.size();) {
        const size_t length = std::max<size_t>(Utf8_Length(raw, at), 1);
        const QString piece = QString::fromUtf8(raw.data() + at, qsizetype(length));
        starts.insert(starts.end(), size_t(piece.size()), at);
        decoded += piece;
        at += length;
    }
    starts.push_back(raw.size());
    if (decoded != shown)
        return std::nullopt;
    const qsizetype shortest = std::min(shown.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shortest && shown[prefix] == now[prefix])
        ++prefix;
    if (prefix > 0 && shown[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shortest - prefix && shown[shown.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && shown[shown.size() - suffix].isLowSurrogate())
        --suffix;
    const size_t kept_end = starts[size_t(shown.size() - suffix)];
    return QByteArray(raw.data(), qsizetype(starts[size_t(prefix)])) +
           now.mid(prefix, now.size() - suffix - prefix).toUtf8() +
           QByteArray(raw.data() + kept_end, qsizetype(raw.size() - kept_end));
}

// A text for a column that keeps any type (no declared type) stays a number when the value it
// replaces was one and the text is a number of that kind.
QVariant Keep_Class(const QVariant &value, int stored_class)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    bool ok = false;
    if (stored_class == SQLITE_INTEGER) {
        const qlonglong number = text.toLongLong(&ok);
        if (ok && QString::number(number) == text)
            return number;
    } else if (stored_class == SQLITE_FLOAT) {
        const double number = text.toDouble(&ok);
        if (ok && text == text.trimmed())
            return number;
    }
    return value;
}

// Settings against a hostile file: no schema code (triggers, views) with side effects.
void Harden(sqlite3 *db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, 0); // a lock is met at once, never waited for (see Wait_For_Locks)
    sqlite3_create_function_v2(db, "zanto_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               Like_Function, nullptr, nullptr, nullptr);
}

} // namespace

Sqlite_Record_Source::Sqlite_Record_Source(sqlite3 *db)
    : m_db(db)
{
}

Sqlite_Record_Source::~Sqlite_Record_Source()
{
    m_read_record.reset();
    m_data_version.reset();
    sqlite3_close_v2(m_db);
}

void Sqlite_Record_Source::Statement_Closer::operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }

Sqlite_Record_Source::Statement Sqlite_Record_Source::Prepare(const std::string &sql) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

std::unique_ptr<Record_Source> Sqlite_Record_Source::Open(std::string_view path, std::string *error)
{
    const std::string file = Files::Native_Path(path).string();
    const File_Stamp stamp = Stamp_Of(file);
    sqlite3 *db = Connect(file);
    if (!db || !Can_Prepare(db, "SELECT name FROM sqlite_master")) {
        const bool locked = db && Locked(sqlite3_errcode(db));
        sqlite3_close_v2(db);
        Fail(error, G(locked ? "数据库文件正被其他程序使用,现在打不开。" : "无法读取这个 SQLite 数据库文件。"));
        return nullptr;
    }
    auto source = std::unique_ptr<Sqlite_Record_Source>(new Sqlite_Record_Source(db));
    source->m_file = file;
    source->m_stamp = stamp;
    source->m_data_version = source->Prepare("PRAGMA data_version");
    return source;
}

// Read and write when the file allows, else read-only; nullptr when it cannot be opened at all.
sqlite3 *Sqlite_Record_Source::Connect(const std::string &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (db)
        Harden(db);
    return db;
}

Sqlite_Record_Source::File_Stamp Sqlite_Record_Source::Stamp_Of(const std::string &file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return {std::uint64_t(info.st_dev),        std::uint64_t(info.st_ino),         std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec), std::int64_t(info.st_ctim.tv_sec),
            std::int64_t(info.st_ctim.tv_nsec)};
}

// Another file put in the open one's place (copied over it or renamed onto it) may keep the
// counter by which SQLite notices a change, so its cached pages and schema would stand for the
// new file: the file is opened afresh. The table goes on only when it has the same columns.
bool Sqlite_Record_Source::Reopen()
{
    const File_Stamp stamp = Stamp_Of(m_file);
    sqlite3 *db = Connect(m_file);
    if (db && !Can_Prepare(db, "SELECT name FROM sqlite_master") && Locked(sqlite3_errcode(db))) {
        sqlite3_close_v2(db); // the file as it is now is read once the lock is gone
        Mark_Locked();
        return false;
    }
    m_read_record.reset();
    m_data_version.reset();
    sqlite3_close_v2(m_db);
    m_stamp = stamp;
    m_db = db;
    if (!m_db) // nothing to read: an empty database stands for the file
        sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr);
    m_data_version = Prepare("PRAGMA data_version");
    m_seen_version = Data_Version();
    if (m_table.empty())
        return true;
    const std::vector<std::string> columns = std::move(m_columns);
    const std::vector<Sqlite_Column_Type> types = std::move(m_types);
    m_columns.clear();
    m_types.clear();
    m_gone = !Read_Columns(nullptr) || m_columns != columns;
    m_columns = columns;
    m_types = types;
    m_identity = m_gone ? std::string() : Pick_Identity();
    if (!m_gone)
        Prepare_Read_Record();
    return true;
}

void Sqlite_Record_Source::Prepare_Read_Record()
{
    m_read_record =
        Prepare("SELECT * FROM " + Quoted(m_table) +
                (m_identity.empty() ? Filter_Sql(true) + " LIMIT 1 OFFSET ?" : " WHERE " + m_identity + " = ?"));
}

std::string Sqlite_Record_Source::Error_Text() const { return Codec::From_Utf8(sqlite3_errmsg(m_db)); }

bool Sqlite_Record_Source::Table_Gone() const
{
    Statement find = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!find)
        return false;
    sqlite3_bind_text(find.get(), 1, m_table.data(), int(m_table.size()), SQLITE_STATIC);
    return sqlite3_step(find.get()) == SQLITE_DONE;
}

std::vector<std::string> Sqlite_Record_Source::Utf8_Table_Names(bool &failed)
{
    std::vector<std::string> names;
    Statement list = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                             "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    int step = SQLITE_DONE;
    while (list && (step = sqlite3_step(list.get())) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0));
        if (name)
            names.emplace_back(name, size_t(sqlite3_column_bytes(list.get(), 0)));
    }
    failed = !list || step != SQLITE_DONE;
    return names;
}

// Column names and declared types of m_table, from the statement that reads it.
bool Sqlite_Record_Source::Read_Columns(std::string *error)
{
    Statement all = Prepare("SELECT * FROM " + Quoted(m_table));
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
            return Can_Prepare(m_db, std::string("SELECT ") + alias + " FROM " + Quoted(m_table)) ? alias : "";
    }
    return {};
}

bool Sqlite_Record_Source::Select(std::string_view table, std::string_view filter_field, const Like_Pattern *filter,
                                  std::vector<std::string> &field_names, std::string *error)
{
    m_table.clear();
    m_columns.clear();
    m_types.clear();
    m_identity.clear();
    m_filter_column = -1;
    m_filter.reset();
    Restart_Count();
    m_counted_all = true;
    m_read_record.reset();
    m_gone = false;
    if (Stamp_Of(m_file) != m_stamp)
        Reopen();
    m_seen_version = Data_Version();
    m_table = File_Table_Name(table);
    if (m_table.empty())
        return Fail(error, G("数据库中没有这个表。"));
    if (!Read_Columns(error))
        return false;
    if (m_columns.empty())
        return Fail(error, G("这个表没有字段。"));
    m_identity = Pick_Identity();

    field_names.clear();
    for (const std::string &column : m_columns)
        field_names.push_back(Codec::From_Utf8(column));
    if (filter) {
        for (size_t i = 0; i < field_names.size() && m_filter_column < 0; ++i)
            if (field_names[i] == filter_field)
                m_filter_column = int(i);
        if (m_filter_column < 0)
            return Fail(error, G("表中没有这个字段。"));
        m_filter = *filter;
    }
    m_counted_all = false;
    Prepare_Read_Record();
    return true;
}

void Sqlite_Record_Source::Restart_Count()
{
    m_counted = 0;
    m_counted_all = false;
    m_scan_from = INT64_MIN;
    m_last_scanned = INT64_MIN;
    m_checkpoints.clear();
    m_found.clear();
    m_gaps.clear();
    m_damaged = false;
}

std::int64_t Sqlite_Record_Source::Data_Version() const
{
    if (!m_data_version)
        return 0;
    sqlite3_reset(m_data_version.get());
    const int step = sqlite3_step(m_data_version.get());
    const std::int64_t version = step == SQLITE_ROW ? sqlite3_column_int64(m_data_version.get(), 0)
                                 : Locked(step)     ? -1
                                                    : 0;
    sqlite3_reset(m_data_version.get());
    return version;
}

bool Sqlite_Record_Source::Locked_Now() const { return Data_Version() < 0; }

void Sqlite_Record_Source::Wait_For_Locks(int ms) { sqlite3_busy_timeout(m_db, ms); }

bool Sqlite_Record_Source::Changed_Elsewhere()
{
    if (Stamp_Of(m_file) != m_stamp)
        return Reopen();
    const std::int64_t version = Data_Version();
    if (version < 0) { // whether it changed is known once the lock is gone: it is counted again then
        Mark_Locked();
        return false;
    }
    const bool changed = version != m_seen_version;
    m_seen_version = version;
    return changed;
}

std::string Sqlite_Record_Source::Match_Sql() const
{
    return m_filter ? "zanto_like(" + Quoted(m_columns[size_t(m_filter_column)]) + ", ?)" : std::string("1");
}

std::string Sqlite_Record_Source::Filter_Sql(bool first_condition) const
{
    return m_filter ? (first_condition ? " WHERE " : " AND ") + Match_Sql() : std::string();
}

void Sqlite_Record_Source::Bind_Filter(sqlite3_stmt *statement, int index) const
{
    if (m_filter)
        sqlite3_bind_pointer(statement, index, const_cast<Like_Pattern *>(&*m_filter), Pattern_Type, nullptr);
}

// A table without rowid is counted in one go: it has no key to continue from.
bool Sqlite_Record_Source::Count_Without_Rowid()
{
    Statement count = Prepare("SELECT count(*) FROM " + Quoted(m_table) + Filter_Sql(true));
    if (count) {
        Bind_Filter(count.get(), 1);
        const int step = sqlite3_step(count.get());
        if (step == SQLITE_ROW)
            m_counted = int(std::min<sqlite3_int64>(sqlite3_column_int64(count.get(), 0), INT_MAX - 1));
        else if (Locked(step))
            Mark_Locked();
        else
            m_damaged = true;
    }
    m_counted_all = true;
    return true;
}

// Scans up to most records on from the last one scanned, counting those that match: a search
// costs each step the same time however rare its matches are.
bool Sqlite_Record_Source::Count_Some(int most)
{
    if (m_counted_all || most <= 0 || m_gone)
        return m_counted_all = m_counted_all || m_gone;
    if (m_identity.empty())
        return Count_Without_Rowid();
    Statement next = Prepare("SELECT " + m_identity + ", " + Match_Sql() + " FROM " + Quoted(m_table) + " WHERE " +
                             m_identity + " >= ? ORDER BY " + m_identity + " LIMIT ?");
    if (!next) {
        m_counted_all = true;
        return true;
    }
    Bind_Filter(next.get(), 1);
    sqlite3_bind_int64(next.get(), m_filter ? 2 : 1, m_scan_from);
    sqlite3_bind_int(next.get(), m_filter ? 3 : 2, most);
    int scanned = 0;
    int step = SQLITE_DONE;
    while (m_counted < INT_MAX - 1 && (step = sqlite3_step(next.get())) == SQLITE_ROW) {
        const std::int64_t rowid = sqlite3_column_int64(next.get(), 0);
        if (rowid < m_scan_from) { // out of order: a damaged tree that would give the same records again
            m_damaged = true;
            return m_counted_all = true;
        }
        m_last_scanned = rowid;
        m_scan_from = m_last_scanned == INT64_MAX ? INT64_MAX : m_last_scanned + 1;
        ++scanned;
        if (sqlite3_column_int(next.get(), 1) == 0)
            continue;
        if (m_counted % Checkpoint_Step == 0)
            m_checkpoints.push_back(m_last_scanned);
        if (m_filter && m_found.size() < Found_Limit)
            m_found.push_back(m_last_scanned);
        ++m_counted;
    }
    if (Locked(step)) { // counted as far as it could be: counted again once the lock is gone
        Mark_Locked();
        return m_counted_all = true;
    }
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Skip_Damage();
    m_counted_all = scanned < most || m_last_scanned == INT64_MAX;
    return m_counted_all;
}

// The table cannot be read on past the last record scanned: the count goes on from the first
// record the file still gives after it, and the reads skip the same part.
bool Sqlite_Record_Source::Skip_Damage()
{
    m_damaged = true;
    std::optional<std::int64_t> resume =
        Readable_After(std::max(m_last_scanned, m_scan_from == INT64_MIN ? INT64_MIN : m_scan_from - 1));
    if (resume && *resume == m_scan_from) // a record that seeks but does not read
        resume = Readable_After(m_scan_from);
    if (!resume || *resume <= m_scan_from) { // nothing readable further on: the count ends here
        m_counted_all = true;
        return true;
    }
    m_gaps[m_last_scanned] = *resume;
    m_scan_from = *resume;
    return false;
}

// The lowest rowid above last from which the table reads again: seeks at doubling distances
// find one past the damage, then halving narrows it down (about 2 x 64 seeks at most).
std::optional<std::int64_t> Sqlite_Record_Source::Readable_After(std::int64_t last) const
{
    Statement probe = Prepare("SELECT " + m_identity + " FROM " + Quoted(m_table) + " WHERE " + m_identity +
                              " >= ? ORDER BY " + m_identity + " LIMIT 1");
    if (!probe)
        return std::nullopt;
    // 1 and *found: a record at or after from; 0: none; -1: damaged.
    auto seek = [&](std::int64_t from, std::optional<std::int64_t> &found) {
        sqlite3_reset(probe.get());
        sqlite3_bind_int64(probe.get(), 1, from);
        const int step = sqlite3_step(probe.get());
        found.reset();
        if (step == SQLITE_ROW)
            found = sqlite3_column_int64(probe.get(), 0);
        return step == SQLITE_ROW || step == SQLITE_DONE;
    };
    std::int64_t bad = last, good = 0;
    std::optional<std::int64_t> found, tried;
    for (std::uint64_t distance = 1;; distance *= 2) {
        if (bad == INT64_MAX)
            return std::nullopt;
        const std::uint64_t room = std::uint64_t(INT64_MAX) - std::uint64_t(bad);
        const std::int64_t at = room <= distance ? INT64_MAX : std::int64_t(std::uint64_t(bad) + distance);
        if (seek(at, tried)) {
            good = at;
            found = tried;
            break;
        }
        bad = at;
    }
    while (std::uint64_t(good) - std::uint64_t(bad) > 1) {
        const std::int64_t middle = std::int64_t(std::uint64_t(bad) + (std::uint64_t(good) - std::uint64_t(bad)) / 2);
        if (seek(middle, tried)) {
            good = middle;
            found = tried;
        } else {
            bad = middle;
        }
    }
    return found;
}

std::vector<std::string> Sqlite_Record_Source::Row_Values(sqlite3_stmt *statement, int first_column, bool cut,
                                                          bool *not_all, std::vector<Value_Kind> *kinds) const
{
    std::vector<std::string> values;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const int column = first_column + int(i);
        values.push_back(Column_Text(statement, column, cut, not_all));
        const Value_Kind kind = Kind_Of(statement, column);
        if (not_all && kind != Value_Kind::Text)
            *not_all = true;
        if (kinds)
            kinds->push_back(kind);
    }
    return values;
}

// Reads the matching records from rowid start on in rowid order: skips the first skip of them
// and appends up to count. Where the file is damaged it goes on after the part the count skipped.
bool Sqlite_Record_Source::Read_From(std::int64_t start, int skip, int count, Record_Table &rows)
{
    // A table as wide as SQLite allows has no room for the rowid beside its columns: its
    // records are found by rowid and each read by the statement that reads one record.
    const bool wide = int(m_columns.size()) >= sqlite3_limit(m_db, SQLITE_LIMIT_COLUMN, -1);
    Statement read = Prepare("SELECT " + m_identity + (wide ? "" : ", *") + " FROM " + Quoted(m_table) + " WHERE " +
                             m_identity + " >= ?" + Filter_Sql(false) + " ORDER BY " + m_identity);
    if (!read)
        return false;
    sqlite3_bind_int64(read.get(), 1, start);
    Bind_Filter(read.get(), 2);
    std::int64_t last = start;
    for (int appended = 0; appended < count;) {
        const int step = sqlite3_step(read.get());
        if (step == SQLITE_DONE)
            return true;
        if (Locked(step)) {
            Mark_Locked();
            return true; // the records read so far
        }
        if (step != SQLITE_ROW) {
            const auto gap = m_gaps.lower_bound(last);
            if (gap == m_gaps.end() && Table_Gone()) {
                Mark_Changed();
                return true;
            }
            if (gap == m_gaps.end())
                return m_damaged = true, false;
            last = gap->second;
            sqlite3_reset(read.get());
            sqlite3_bind_int64(read.get(), 1, gap->second);
            continue;
        }
        last = sqlite3_column_int64(read.get(), 0);
        if (skip > 0) {
            --skip;
            continue;
        }
        bool not_all = false;
        int record_step = SQLITE_ROW;
        sqlite3_stmt *record = wide ? Step_Record(last, record_step) : read.get();
        if (record_step == SQLITE_DONE)
            Mark_Changed(); // removed since it was found
        if (!record)        // the records read so far, unless the record itself is damaged
            return record_step == SQLITE_DONE || Locked(record_step) || (m_damaged = true, false);
        const std::vector<std::string> values = Row_Values(record, wide ? 0 : 1, true, &not_all);
        if (wide)
            sqlite3_reset(m_read_record.get());
        if (!rows.Append(values, last, not_all))
            return false;
        ++appended;
    }
    return true;
}

sqlite3_stmt *Sqlite_Record_Source::Step_Record(std::int64_t rowid, int &step)
{
    sqlite3_reset(m_read_record.get());
    sqlite3_bind_int64(m_read_record.get(), 1, rowid);
    step = sqlite3_step(m_read_record.get());
    if (Locked(step))
        Mark_Locked();
    if (step == SQLITE_ROW)
        return m_read_record.get();
    sqlite3_reset(m_read_record.get());
    return nullptr;
}

// Records of a search whose rowids were kept while counting, each read by its rowid.
bool Sqlite_Record_Source::Read_Found(int first, int count, Record_Table &rows)
{
    for (int record = first; record < first + count; ++record) {
        const std::int64_t rowid = m_found[size_t(record)];
        sqlite3_reset(m_read_record.get());
        sqlite3_bind_int64(m_read_record.get(), 1, rowid);
        const int step = sqlite3_step(m_read_record.get());
        if (step == SQLITE_DONE)
            break; // removed since: fewer records than counted
        if (Locked(step)) {
            Mark_Locked();
            break;
        }
        if (step != SQLITE_ROW && Table_Gone()) {
            Mark_Changed();
            break;
        }
        if (step != SQLITE_ROW)
            return m_damaged = true, false;
        bool not_all = false;
        const std::vector<std::string> values = Row_Values(m_read_record.get(), 0, true, &not_all);
        if (!rows.Append(values, rowid, not_all))
            return false;
    }
    sqlite3_reset(m_read_record.get());
    return true;
}

bool Sqlite_Record_Source::Read_Rows(int first, int count, Record_Table &rows)
{
    if (m_gone)
        return true; // no records: they are counted again
    if (m_filter && m_read_record && !m_identity.empty() && size_t(first) + size_t(count) <= m_found.size())
        return Read_Found(first, count, rows);
    if (!m_identity.empty()) {
        const size_t checkpoint = size_t(first / Checkpoint_Step);
        return checkpoint < m_checkpoints.size() &&
               Read_From(m_checkpoints[checkpoint], first % Checkpoint_Step, count, rows);
    }
    Statement read = Prepare("SELECT * FROM " + Quoted(m_table) + Filter_Sql(true) + " LIMIT ? OFFSET ?");
    if (!read)
        return false;
    Bind_Filter(read.get(), 1);
    sqlite3_bind_int(read.get(), m_filter ? 2 : 1, count);
    sqlite3_bind_int(read.get(), m_filter ? 3 : 2, first);
    int step = SQLITE_DONE;
    for (std::int64_t row = first; (step = sqlite3_step(read.get())) == SQLITE_ROW; ++row) {
        bool not_all = false;
        const std::vector<std::string> values = Row_Values(read.get(), 0, true, &not_all);
        if (!rows.Append(values, row, not_all))
            return false;
    }
    if (Locked(step)) {
        Mark_Locked();
        return true;
    }
    if (step != SQLITE_DONE)
        m_damaged = true;
    return step == SQLITE_DONE;
}

bool Sqlite_Record_Source::Read_Record(std::int64_t identity, std::vector<std::string> &values,
                                       std::vector<Value_Kind> &kinds)
{
    if (!m_read_record)
        return false;
    sqlite3_reset(m_read_record.get());
    if (m_identity.empty()) { // the position is the identity
        Bind_Filter(m_read_record.get(), 1);
        sqlite3_bind_int64(m_read_record.get(), m_filter ? 2 : 1, identity);
    } else {
        sqlite3_bind_int64(m_read_record.get(), 1, identity);
    }
    const int step = sqlite3_step(m_read_record.get());
    if (step == SQLITE_DONE)
        Mark_Changed(); // counted, and gone since
    else if (Locked(step))
        Mark_Locked();
    if (step != SQLITE_ROW)
        return false;
    kinds.clear();
    values = Row_Values(m_read_record.get(), 0, false, nullptr, &kinds);
    sqlite3_reset(m_read_record.get());
    return true;
}

bool Sqlite_Record_Source::Accepts(int field, std::string_view text, std::string *error)
{
    if (m_gone)
        return Fail(error, Replaced_Text());
    if (m_identity.empty())
        return Fail(error, G("这个表没有行号,不能修改。"));
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return Fail(error, G("数据库文件是只读的,不能修改。"));
    QVariant value;
    if (!m_types[size_t(field)].Convert(Codec::To_Unicode(text), value))
        return Fail(error, G("这个值不符合字段的类型。"));
    return true;
}

// The change goes in inside one transaction, and only while the record still holds what was shown.
bool Sqlite_Record_Source::Store(const Shown_Record &shown, const std::map<int, std::string> &changes,
                                 std::vector<std::string> &values, std::vector<Value_Kind> &kinds, std::string *error)
{
    if (Stamp_Of(m_file) != m_stamp && !Reopen())
        return Fail(error, G("数据库文件正被其他程序使用,现在不能修改,请稍后再试。"));
    if (m_gone || m_identity.empty()) {
        Mark_Changed();
        return Fail(error, Replaced_Text());
    }
    std::string sql = "UPDATE " + Quoted(m_table) + " SET ";
    for (const auto &[field, text] : changes)
        sql += (sql.back() == ' ' ? "" : ", ") + Quoted(m_columns[size_t(field)]) + " = ?";
    sql += " WHERE " + m_identity + " = ?";
    Statement update = Prepare(sql);
    if (!update || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(error, Write_Error_Text());
    const bool stored = Update_Shown(update.get(), shown, changes, error);
    if (!stored || sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (stored)
            Fail(error, Write_Error_Text());
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    m_stamp = Stamp_Of(m_file); // our own write
    m_seen_version = Data_Version();
    return Read_Record(shown.identity, values, kinds) || Fail(error, Error_Text());
}

bool Sqlite_Record_Source::Update_Shown(sqlite3_stmt *update, const Shown_Record &shown,
                                        const std::map<int, std::string> &changes, std::string *error)
{
    std::vector<std::string> now;
    std::vector<Value_Kind> now_kinds;
    std::vector<int> classes;            // each value's storage class
    std::map<int, std::string> not_utf8; // the stored bytes of changed texts that are not all UTF-8
    int step = SQLITE_DONE;
    if (sqlite3_stmt *record = Step_Record(shown.identity, step)) {
        now = Row_Values(record, 0, false, nullptr, &now_kinds);
        for (size_t i = 0; i < m_columns.size(); ++i)
            classes.push_back(sqlite3_column_type(record, int(i)));
        for (const auto &change : changes) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(record, change.first));
            const std::string_view raw(text ? text : "", text ? size_t(sqlite3_column_bytes(record, change.first)) : 0);
            if (classes[size_t(change.first)] == SQLITE_TEXT && !Is_Utf8(raw))
                not_utf8[change.first] = std::string(raw);
        }
        sqlite3_reset(record);
    }
    if (step != SQLITE_ROW || now != shown.values || now_kinds != shown.kinds) {
        Mark_Changed();
        return Fail(error, G("这条记录已经被其他程序修改或删除,没有保存。请重新查看这条记录。"));
    }
    int index = 1;
    for (const auto &[field, text] : changes) {
        QVariant value;
        m_types[size_t(field)].Convert(Codec::To_Unicode(text), value);
        const auto raw = not_utf8.find(field);
        if (raw != not_utf8.end() && value.typeId() == QMetaType::QString)
            if (std::optional<QByteArray> merged =
                    Merge_Into_Bytes(raw->second, Codec::To_Unicode(shown.values[size_t(field)]), value.toString()))
                value = *merged;
        Bind(update, index++, Keep_Class(value, classes[size_t(field)]));
    }
    sqlite3_bind_int64(update, index, shown.identity);
    if (sqlite3_step(update) != SQLITE_DONE)
        return Fail(error, Error_Text());
    return sqlite3_changes(m_db) == 1 || (Mark_Changed(), Fail(error, G("这条记录已经不在数据库中。")));
}

std::string Sqlite_Record_Source::Write_Error_Text() const
{
    return Locked(sqlite3_errcode(m_db)) ? G("数据库文件正被其他程序使用,现在不能修改,请稍后再试。") : Error_Text();
}

std::string Sqlite_Record_Source::Replaced_Text()
{
    return G("数据库文件已被其他程序替换或修改,这个表已经不是显示的样子,请重新打开。");
}
