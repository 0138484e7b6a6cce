/*
 * Presents an Access file as a read-only record source in which every libmdb access happens inside
 * Isolated_Job::Run, with Mdb_Reader doing the reading in the child. Open only checks that the
 * child can open the file. Select streams the chosen table back as texts, converts them to GBK,
 * filters rows by the LIKE pattern and keeps the matching rows in m_records. Read_Rows and
 * Read_Record then serve from that copy, and both writing methods refuse.
 */
#include "platform/record_source/Mdb_Record_Source.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/record_source/Isolated_Job.h"
#include "platform/record_source/Like_Pattern.h"
#include "platform/record_source/Mdb_Reader.h"

#include <algorithm>
#include <cstdlib>

Mdb_Record_Source::Mdb_Record_Source(std::string file)
    : m_file(std::move(file))
{
}

Mdb_Record_Source::~Mdb_Record_Source() = default;

std::unique_ptr<Record_Source> Mdb_Record_Source::Open(std::string_view path, std::string *error)
{
    const std::string file = Files::Native_Path(path).string();
    auto opens = [&](int) { return Mdb_Reader::Can_Open(file); };
    // Can_Open writes no texts, so only the child's success decides the result.
    if (!Isolated_Job::Run(opens, [](std::string &&) { return true; })) {
        Fail(error, G("无法读取这个 Access 数据库文件。"));
        return nullptr;
    }
    return std::unique_ptr<Record_Source>(new Mdb_Record_Source(file));
}

std::vector<std::string> Mdb_Record_Source::Utf8_Table_Names(bool &failed)
{
    std::vector<std::string> names;
    const std::string &file = m_file;
    // A receiver refusing past 100000 names makes Run return false, which sets failed.
    failed =
        !Isolated_Job::Run([&](int fd) { return Mdb_Reader::Write_Table_Names(file, fd); },
                           [&](std::string &&name) { return names.size() < 100000 && (names.push_back(name), true); });
    return names;
}

bool Mdb_Record_Source::Select(std::string_view table, std::string_view filter_field, const Like_Pattern *filter,
                               std::vector<std::string> &field_names, std::string *error)
{
    m_records.Clear();
    const std::string utf8_name = File_Table_Name(table);
    // An empty name from File_Table_Name is reported as a missing table.
    if (utf8_name.empty())
        return Fail(error, G("数据库中没有这个表。"));

    size_t field_count = 0;
    int filter_column = -1;
    std::vector<std::string> names, values;
    bool too_big = false;
    std::int64_t identity = 0;
    // Texts arrive as Write_Table sends them: the field count, then that many names, then values
    // row by row. With 2 fields, "2", "Id", "Name", "1", "Ann" make one row.
    auto receive = [&](std::string &&text) {
        if (field_count == 0) { // a table has 1 to 256 columns
            field_count = std::strtoul(text.c_str(), nullptr, 10);
            // A count outside 1 to 256 stops the child at once.
            return field_count > 0 && field_count <= 256;
        }
        if (names.size() < field_count) {
            names.push_back(Codec::From_Utf8(text));
            if (names.size() == field_count) {
                auto found = std::find(names.begin(), names.end(), filter_field);
                filter_column = found == names.end() ? -1 : int(found - names.begin());
            }
            // With a filter, a field name the table lacks stops the read as soon as all the names
            // are in.
            return names.size() < field_count || !filter || filter_column >= 0;
        }
        values.push_back(Codec::From_Utf8(text));
        if (values.size() == field_count) {
            // The filter sees the value already converted to GBK, which is what Matches takes.
            if (!filter || filter->Matches(values[size_t(filter_column)]))
                too_big = !m_records.Append(values, identity++);
            values.clear();
        }
        return !too_big;
    };
    const std::string &file = m_file;
    const bool read = Isolated_Job::Run([&](int fd) { return Mdb_Reader::Write_Table(file, utf8_name, fd); }, receive);
    // A missing filter field gets its own message, ahead of the general failure.
    if (filter && names.size() == field_count && filter_column < 0) {
        m_records.Clear();
        return Fail(error, G("表中没有这个字段。"));
    }
    // Values left over mean the last row came cut short. No names means the field list never
    // arrived.
    if (!read || !values.empty() || names.empty()) {
        m_records.Clear();
        return Fail(error, too_big ? G("这个表太大,无法全部读入。") : G("无法读取这个表,数据库文件可能已损坏。"));
    }
    m_records.Set_Field_Names(names);
    field_names = std::move(names);
    return true;
}

bool Mdb_Record_Source::Read_Rows(int first, int count, Record_Table &rows)
{
    std::vector<std::string> values(size_t(m_records.Field_Count()));
    // The loop stops at Record_Count, so a range reaching past the end returns fewer rows.
    for (int record = first; record < first + count && record < m_records.Record_Count(); ++record) {
        bool cut = false;
        for (int field = 0; field < m_records.Field_Count(); ++field) {
            values[size_t(field)] = Cell_Cut(m_records.Text(record, field));
            // cut marks the row when any of its values came back shorter than the stored text.
            cut = cut || values[size_t(field)].size() < m_records.Text(record, field).size();
        }
        if (!rows.Append(values, record, cut))
            return false;
    }
    return true;
}

bool Mdb_Record_Source::Read_Record(std::int64_t identity, std::vector<std::string> &values,
                                    std::vector<Value_Kind> &kinds)
{
    kinds.clear(); // every value is text
    // identity is the index that Select gave the record in m_records.
    if (identity < 0 || identity >= m_records.Record_Count())
        return false;
    values.clear();
    for (int field = 0; field < m_records.Field_Count(); ++field)
        values.emplace_back(m_records.Text(int(identity), field));
    return true;
}

// Every edit is refused, so the file is only ever read.
bool Mdb_Record_Source::Accepts(int, std::string_view, std::string *error)
{
    return Fail(error, G("Access 数据库文件只能浏览,不能修改。"));
}

bool Mdb_Record_Source::Store(const Shown_Record &, const std::map<int, std::string> &, std::vector<std::string> &,
                              std::vector<Value_Kind> &, std::string *error)
{
    return Fail(error, G("Access 数据库文件只能浏览,不能修改。"));
}
