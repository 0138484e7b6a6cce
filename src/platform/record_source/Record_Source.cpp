/*
 * Reads a database file's first bytes to choose a back end, then serves one selected table through
 * a counted view with a cache of record ranges, built on the back end's virtual hooks. Select
 * fills the field names. Count_Some extends the count in batches. Page_Of reads fixed-size ranges
 * through Read_Rows into at most eight cached Record_Tables and drops the least recently used one.
 * Record_Values reads the whole current record when its cells are cut. Edits collect in m_changes
 * until Save_Record hands them to Store, and the cached row is then rebuilt from what Store read
 * back.
 */
#include "platform/record_source/Record_Source.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/record_source/Like_Pattern.h"
#include "platform/record_source/Mdb_Record_Source.h"
#include "platform/record_source/Sqlite_Record_Source.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class File_Kind { Unknown, Access, Sqlite };

// Both marks contain NUL bytes, so each string_view is built with an explicit length; the literal
// alone would end at the first NUL.
const std::string_view Sqlite_Magic("SQLite format 3\0", 16);
const std::string_view Access_Magic("\0\1\0\0Standard Jet DB\0", 20);

// What a look at the file tells before any library reads it.
struct File_Head
{
    bool opened = false;
    bool regular = false;
    long long size = 0;
    std::string bytes; // the first 100 at most
};

// Only a regular file is read (a pipe or a device could keep the read waiting for ever).
File_Head Read_Head(std::string_view path)
{
    File_Head head;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO with no writer; fstat then decides
    // whether anything is read.
    const int fd = ::open(Files::Native_Path(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return head;
    head.opened = true;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head.regular = true;
        head.size = info.st_size;
        char bytes[100];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        // A failed read returns -1, and clamping it to 0 leaves bytes empty.
        head.bytes.assign(bytes, size_t(std::max<ssize_t>(got, 0)));
    }
    ::close(fd);
    return head;
}

File_Kind Kind_Of(const File_Head &head)
{
    const std::string_view bytes = head.bytes;
    if (bytes.starts_with(Sqlite_Magic))
        return File_Kind::Sqlite;
    // A head shorter than the mark gives a shorter substr, which cannot equal the mark.
    if (bytes.substr(0, Access_Magic.size()) == Access_Magic)
        return File_Kind::Access;
    return File_Kind::Unknown;
}

// Reads four bytes from at onward; the caller must hold at least at + 4 bytes, which Cut_Short
// ensures by requiring all 100.
unsigned long Big_Endian(std::string_view bytes, size_t at)
{
    unsigned long value = 0;
    for (size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Whether the file is shorter than its own first bytes say it is: an SQLite file holds at least
// one page and the page count its header gives (when the header's two change counters agree), an
// Access file whole pages; a file that stops inside either mark is cut too.
bool Cut_Short(const File_Head &head)
{
    const std::string_view bytes = head.bytes;
    switch (Kind_Of(head)) {
    case File_Kind::Sqlite: {
        // The SQLite header is 100 bytes, so a file ending inside it counts as cut.
        if (bytes.size() < 100)
            return true;
        const unsigned raw_page = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        // A stored 1 stands for 65536, which does not fit in two bytes; bytes 0x10 0x00 give 4096.
        const long long page_size = raw_page == 1 ? 65536 : raw_page;
        // The header's page count is trusted only when the change counter at offset 24 equals the
        // number at offset 92; otherwise pages is 0 and only the one-page minimum is tested. For
        // example, 4096-byte pages and a count of 10 need at least 40960 bytes.
        const long long pages = Big_Endian(bytes, 24) == Big_Endian(bytes, 92) ? Big_Endian(bytes, 28) : 0;
        return head.size < page_size || pages * page_size > head.size;
    }
    case File_Kind::Access: {
        // The byte just after the 20-byte mark picks the page size: 0 gives 2048-byte pages, and
        // any other value or a missing byte gives 4096. A 10000-byte file with 4096-byte pages has
        // 1808 bytes over and counts as cut.
        const long long page_size = bytes.size() > 0x14 && bytes[0x14] == 0 ? 2048 : 4096;
        return head.size < page_size || head.size % page_size != 0;
    }
    case File_Kind::Unknown:
        break;
    }
    // An unrecognised head counts as cut only when it is a non-empty prefix of a mark, such as a
    // file holding just the first 10 bytes of the SQLite mark.
    return !bytes.empty() && (Sqlite_Magic.starts_with(bytes) || Access_Magic.starts_with(bytes));
}

std::string Cut_Short_Text() { return G("数据库文件不完整,文件的后面部分已经丢失。"); }

} // namespace

Record_Source::~Record_Source() = default;

bool Record_Source::Fail(std::string *error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

std::unique_ptr<Record_Source> Record_Source::Open(std::string_view path, std::string *error)
{
    const File_Head head = Read_Head(path);
    std::unique_ptr<Record_Source> source;
    // Each failure branch leaves source null; a file with a known mark goes to its back end, which
    // reports its own error when it fails.
    if (!head.opened)
        Fail(error, Files::Exists(path) ? G("没有权限读取这个文件。") : G("找不到数据库文件。"));
    else if (!head.regular)
        Fail(error, G("这不是一个普通文件,不能作为数据库打开。"));
    else if (head.size == 0)
        Fail(error, G("这个文件是空的(0 字节),不是数据库文件。"));
    else if (Kind_Of(head) == File_Kind::Access)
        source = Mdb_Record_Source::Open(path, error);
    else if (Kind_Of(head) == File_Kind::Sqlite)
        source = Sqlite_Record_Source::Open(path, error);
    else
        Fail(error, Cut_Short(head) ? Cut_Short_Text() : G("这个文件不是数据库文件。"));
    // When the back end failed on a cut file, its error gives way to the cut-short text; when it
    // succeeded, the flag is kept for Table_Names.
    if (source)
        source->m_cut_short = Cut_Short(head);
    else if (head.regular && Cut_Short(head))
        Fail(error, Cut_Short_Text());
    return source;
}

std::string Record_Source::Cell_Cut(std::string_view gbk)
{
    // Walks whole characters and stops before the first one that would end past Cell_Limit. A lead
    // byte of 0x81 or above starts a two-byte character, or a four-byte one when the next byte is
    // an ASCII digit; a lead that is the last byte counts alone. For example, 1023 ASCII bytes
    // followed by a two-byte character are cut to 1023 bytes.
    size_t end = 0;
    while (end < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[end]);
        size_t length = 1;
        if (lead >= 0x81 && end + 1 < gbk.size())
            length = gbk[end + 1] >= '0' && gbk[end + 1] <= '9' ? 4 : 2; // GB18030 four-byte form
        if (end + length > size_t(Cell_Limit))
            break;
        end += length;
    }
    // A four-byte form near the end can carry end past the text, and min keeps the substr length
    // within it.
    return std::string(gbk.substr(0, std::min(end, gbk.size())));
}

bool Record_Source::Open_Table(std::string_view table, std::string *error)
{
    // An empty field and a null filter select every record.
    return Open_Set(table, {}, nullptr, error);
}

bool Record_Source::Open_Matching(std::string_view table, std::string_view field, std::string_view like_pattern,
                                  std::string *error)
{
    // The pattern is destroyed when this returns, so it is valid only during Open_Set.
    const Like_Pattern pattern(like_pattern);
    return Open_Set(table, field, &pattern, error);
}

bool Record_Source::Open_Set(std::string_view table, std::string_view field, const Like_Pattern *filter,
                             std::string *error)
{
    // Closing first means a failed Select leaves no table open; clearing the names again discards
    // anything Select wrote to them before failing.
    Close_Table();
    if (Select(table, field, filter, m_field_names, error))
        return true;
    m_field_names.clear();
    return false;
}

void Record_Source::Close_Table()
{
    m_field_names.clear();
    Forget_Records();
}

void Record_Source::Forget_Records()
{
    m_pages.clear();
    m_position = 0;
    m_current_values.reset();
    m_changes.clear();
    m_damaged = false;
    m_stale = false;
    m_locked = false;
}

bool Record_Source::Recount_If_Changed()
{
    // Nothing is done without an open table, or when the file is unchanged and no read found
    // records missing.
    if (Field_Count() == 0 || !(Changed_Elsewhere() || m_stale))
        return false;
    // While the file is locked, the cached ranges stay; Mark_Locked also sets the stale flag, so a
    // later call tries again.
    if (Locked_Now()) {
        Mark_Locked();
        return false;
    }
    // The ranges are dropped before the count restarts, so no range read under the old count is
    // used.
    Forget_Records();
    Restart_Count();
    return true;
}

int Record_Source::Field_Count() const { return int(m_field_names.size()); }

std::string Record_Source::Field_Name(int field) const
{
    return field >= 0 && field < Field_Count() ? m_field_names[size_t(field)] : std::string();
}

int Record_Source::Known_Record_Count() const { return Field_Count() > 0 ? Counted() : 0; }

bool Record_Source::Count_Complete() const { return Field_Count() == 0 || Counted_All(); }

bool Record_Source::Count_More(int budget_ms)
{
    if (Field_Count() == 0)
        return true;
    const auto start = std::chrono::steady_clock::now();
    // Counts 4096 records per step and reads the clock only between steps, so one step always runs
    // even with a zero budget.
    while (!Count_Some(4096))
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(budget_ms))
            return false;
    return true;
}

bool Record_Source::Has_Record(int record)
{
    // Counts in steps of 65536 until the record is counted or counting ends; with no table open it
    // answers false at once for any record of zero or more.
    while (record >= Known_Record_Count())
        if (Field_Count() == 0 || Count_Some(65536))
            return record < Known_Record_Count();
    return true;
}

int Record_Source::Record_Count()
{
    // Asking for the largest int makes Has_Record count to the end.
    Has_Record(std::numeric_limits<int>::max());
    return Known_Record_Count();
}

int Record_Source::Position() const { return m_position; }

bool Record_Source::Has_Current() { return m_position >= 0 && Has_Record(m_position); }

bool Record_Source::Go_To(int record)
{
    if (record < 0 || !Has_Record(record))
        return false;
    if (record != m_position)
        m_current_values.reset();
    m_position = record;
    m_changes.clear();
    return true;
}

void Record_Source::Move_Next()
{
    if (!Go_To(m_position + 1)) {
        // Past the end, the position becomes the full record count, and getting it counts every
        // remaining record.
        m_position = Record_Count();
        m_current_values.reset();
        m_changes.clear();
    }
}

// Enough records per range to fill a screen, few enough that a range of wide records stays small.
int Record_Source::Page_Rows() const
{
    // Divides 4 MiB by the widest possible record (Cell_Limit bytes per field) and keeps the
    // result within 8..256. One field gives 4096, held to 256; 20 fields give 204; 1000 fields
    // give 4, raised to 8.
    constexpr int Page_Bytes = 4 << 20;
    return std::clamp(Page_Bytes / (std::max(Field_Count(), 1) * Cell_Limit), 8, 256);
}

Record_Source::Page *Record_Source::Page_Of(int record)
{
    if (record < 0 || record >= Known_Record_Count())
        return nullptr;
    // Ranges start at multiples of Page_Rows; with 204 rows per range, record 500 falls in the
    // range starting at 408, as row 92.
    const int first = record / Page_Rows() * Page_Rows();
    const int row = record - first;
    auto cached =
        std::find_if(m_pages.begin(), m_pages.end(), [first](const Page &page) { return page.first == first; });
    if (cached != m_pages.end()) {
        // A range read while fewer records were counted is read again; one the file could not
        // give whole is remembered as it is, so its missing records cost nothing more.
        if (row < cached->asked) {
            cached->used = ++m_page_clock;
            return row < cached->rows.Record_Count() ? &*cached : nullptr;
        }
        m_pages.erase(cached);
    }
    constexpr size_t Cached_Pages = 8;
    // The least recently used range, by its m_page_clock stamp, is dropped once eight are held.
    if (m_pages.size() >= Cached_Pages)
        m_pages.erase(std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page &a, const Page &b) { return a.used < b.used; }));
    Page page;
    page.first = first;
    // The last range may be short: with 204 rows per range and 450 records counted, the range at
    // 408 asks for 42.
    page.asked = std::min(Page_Rows(), Known_Record_Count() - first);
    page.rows.Set_Field_Names(m_field_names);
    // Checking for outside writes before reading lets a short or failed read be put down to
    // another program rather than to damage.
    if (Changed_Elsewhere())
        Mark_Changed();
    // Fewer records than counted without a read error: another program removed some. A read that
    // fails after another program changed the file (it may have dropped the table) is no damage.
    if (!Read_Rows(first, page.asked, page.rows))
        m_damaged = m_damaged || !m_stale;
    else if (page.rows.Record_Count() < page.asked)
        Mark_Changed();
    page.used = ++m_page_clock;
    m_pages.push_back(std::move(page));
    // When the row lies past what the file gave, the range stays cached but no page is returned.
    return row < m_pages.back().rows.Record_Count() ? &m_pages.back() : nullptr;
}

std::string Record_Source::Cell_Text(int record, int field)
{
    // Has_Record counts on as needed, so a record beyond the count so far can still be shown.
    if (field < 0 || field >= Field_Count() || record < 0 || !Has_Record(record))
        return {};
    const Page *page = Page_Of(record);
    return page ? std::string(page->rows.Text(record - page->first, field)) : std::string();
}

// The whole values of the current record: from its range unless its cells do not tell all.
const std::vector<std::string> *Record_Source::Record_Values()
{
    if (!Has_Current())
        return nullptr;
    // The values are built once per position and reused until Go_To moves, Save_Record replaces
    // them or Forget_Records drops them.
    if (!m_current_values) {
        const Page *page = Page_Of(m_position);
        if (!page)
            return nullptr;
        const int row = m_position - page->first;
        std::vector<std::string> values;
        std::vector<Value_Kind> kinds;
        // Uncut cells are the whole values, and their kinds are padded to Text below; a cut row (a
        // shortened value, NULL or a blob) needs a full read by its identity.
        if (!page->rows.Cut(row))
            for (int field = 0; field < Field_Count(); ++field)
                values.emplace_back(page->rows.Text(row, field));
        else if (!Read_Record(page->rows.Identity(row), values, kinds)) {
            m_damaged = m_damaged || !m_stale;
            return nullptr;
        }
        // Padding to the field count lets Field_Text and Field_Kind index any field whatever size
        // the back end returned.
        values.resize(m_field_names.size());
        kinds.resize(m_field_names.size(), Value_Kind::Text);
        m_current_values = std::move(values);
        m_current_kinds = std::move(kinds);
    }
    return &*m_current_values;
}

std::string Record_Source::Field_Text(int field)
{
    const std::vector<std::string> *values = Record_Values();
    if (!values || field < 0 || field >= Field_Count())
        return {};
    return (*values)[size_t(field)];
}

Record_Source::Value_Kind Record_Source::Field_Kind(int field)
{
    if (!Record_Values() || field < 0 || field >= Field_Count())
        return Value_Kind::Null;
    return m_current_kinds[size_t(field)];
}

bool Record_Source::Write_Field(int field, std::string_view text, std::string *error)
{
    if (!Has_Current())
        return Fail(error, G("没有当前记录。"));
    if (field < 0 || field >= Field_Count())
        return Fail(error, G("没有这个字段。"));
    if (!Record_Values())
        return Fail(error, G("这条记录读不出来。"));
    if (Field_Kind(field) == Value_Kind::Blob)
        return Fail(error, G("这个字段是二进制数据,不能作为文字修改。"));
    if (text == Field_Text(field)) { // unchanged: NULL stays NULL, bytes the view cannot show stay
        m_changes.erase(field);
        return true;
    }
    // A refused text leaves any earlier pending change for this field as it was.
    if (!Accepts(field, text, error))
        return false;
    m_changes[field] = std::string(text);
    return true;
}

bool Record_Source::Save_Record(std::string *error)
{
    if (m_changes.empty())
        return true;
    // Store compares against the shown values, so without loaded current values the pending
    // changes are discarded.
    Page *page = Has_Current() && m_current_values ? Page_Of(m_position) : nullptr;
    if (!page) {
        m_changes.clear();
        return Fail(error, G("没有当前记录。"));
    }
    std::vector<std::string> values;
    std::vector<Value_Kind> kinds;
    const Shown_Record shown {page->rows.Identity(m_position - page->first), *m_current_values, m_current_kinds};
    const bool stored = Store(shown, m_changes, values, kinds, error);
    // Changes are dropped whether or not Store succeeded, so a failed save has to be entered
    // again.
    m_changes.clear();
    if (stored) {
        values.resize(m_field_names.size());
        kinds.resize(m_field_names.size(), Value_Kind::Text);
        std::vector<std::string> cells;
        bool cut = false;
        // The cached row is rebuilt from the values Store read back, cut as a fresh read would be.
        // It is marked cut when any value lost bytes or is not plain text, so a later
        // Record_Values for it reads the file.
        for (size_t i = 0; i < values.size(); ++i) {
            cells.push_back(Cell_Cut(values[i]));
            cut = cut || cells.back().size() < values[i].size() || kinds[i] != Value_Kind::Text;
        }
        page->rows.Replace(m_position - page->first, cells, cut);
        m_current_values = std::move(values);
        m_current_kinds = std::move(kinds);
    }
    return stored;
}

std::vector<std::string> Record_Source::Table_Names(std::string *error)
{
    bool failed = false;
    std::vector<std::string> names;
    for (const std::string &name : Utf8_Table_Names(failed))
        names.push_back(Codec::From_Utf8(name));
    // A truncated file explains both a failed listing and an empty one, so the cut-short reason
    // takes precedence over the damage reason.
    if (m_cut_short && (failed || names.empty()))
        Fail(error, Cut_Short_Text());
    else if (failed)
        Fail(error, G("数据库文件已损坏,读不出其中的表。"));
    return names;
}

std::string Record_Source::File_Table_Name(std::string_view table)
{
    bool failed = false;
    // Returns the first stored name whose GBK form equals table; a failed listing is still
    // searched as far as it got.
    for (const std::string &name : Utf8_Table_Names(failed))
        if (Codec::From_Utf8(name) == table)
            return name;
    return {};
}
