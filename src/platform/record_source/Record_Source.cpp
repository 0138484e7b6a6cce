#include "platform/record_source/Record_Source.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/record_source/Like_Pattern.h"
#include "platform/record_source/Mdb_Record_Source.h"
#include "platform/record_source/Sqlite_Record_Source.h"

#include <fstream>

namespace {

enum class File_Kind { Unknown, Access, Sqlite };

File_Kind Kind_Of(std::string_view path)
{
    if (!Files::Is_Regular_File(path))
        return File_Kind::Unknown; // a pipe or device is never opened
    std::ifstream in(Files::Native_Path(path), std::ios::binary);
    char head[20] = {};
    in.read(head, sizeof head);
    const std::string_view bytes(head, size_t(in.gcount()));
    if (bytes.substr(0, 16) == std::string_view("SQLite format 3\0", 16))
        return File_Kind::Sqlite;
    if (bytes == std::string_view("\0\1\0\0Standard Jet DB\0", 20))
        return File_Kind::Access;
    return File_Kind::Unknown;
}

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
    switch (Kind_Of(path)) {
    case File_Kind::Access:
        return Mdb_Record_Source::Open(path, error);
    case File_Kind::Sqlite:
        return Sqlite_Record_Source::Open(path, error);
    case File_Kind::Unknown:
        break;
    }
    Fail(error, Files::Exists(path) ? G("不是可以打开的数据库文件。") : G("找不到数据库文件。"));
    return nullptr;
}

bool Record_Source::Open_Table(std::string_view table, std::string *error)
{
    Close_Table();
    if (Load_Table(table, m_records, error))
        return true;
    m_records.Clear();
    return false;
}

bool Record_Source::Open_Matching(std::string_view table, std::string_view field, std::string_view like_pattern,
                                  std::string *error)
{
    if (!Open_Table(table, error))
        return false;
    int column = -1;
    for (int i = 0; i < m_records.Field_Count() && column < 0; ++i)
        if (m_records.Field_Name(i) == field)
            column = i;
    if (column < 0) {
        Close_Table();
        return Fail(error, G("表中没有这个字段。"));
    }
    const Like_Pattern pattern(like_pattern);
    m_records.Keep_If([&](int record) { return pattern.Matches(m_records.Text(record, column)); });
    return true;
}

void Record_Source::Close_Table()
{
    m_records.Clear();
    m_position = 0;
    m_changes.clear();
}

int Record_Source::Field_Count() const
{
    return m_records.Field_Count();
}

std::string Record_Source::Field_Name(int field) const
{
    return field >= 0 && field < Field_Count() ? m_records.Field_Name(field) : std::string();
}

int Record_Source::Record_Count() const
{
    return m_records.Record_Count();
}

int Record_Source::Position() const
{
    return m_position;
}

bool Record_Source::Has_Current() const
{
    return m_position >= 0 && m_position < Record_Count();
}

bool Record_Source::Go_To(int record)
{
    if (record < 0 || record >= Record_Count())
        return false;
    m_position = record;
    m_changes.clear();
    return true;
}

void Record_Source::Move_Next()
{
    if (m_position < Record_Count())
        ++m_position;
    m_changes.clear();
}

std::string Record_Source::Field_Text(int field) const
{
    if (!Has_Current() || field < 0 || field >= Field_Count())
        return {};
    return std::string(m_records.Text(m_position, field));
}

bool Record_Source::Write_Field(int field, std::string_view text, std::string *error)
{
    if (!Has_Current())
        return Fail(error, G("没有当前记录。"));
    if (field < 0 || field >= Field_Count())
        return Fail(error, G("没有这个字段。"));
    if (!Accepts(field, text, error))
        return false;
    m_changes[field] = std::string(text);
    return true;
}

bool Record_Source::Save_Record(std::string *error)
{
    if (m_changes.empty())
        return true;
    if (!Has_Current())
        return Fail(error, G("没有当前记录。"));
    std::vector<std::string> values;
    bool stored = Store(m_records.Identity(m_position), m_changes, values, error);
    m_changes.clear();
    if (stored)
        m_records.Replace(m_position, values);
    return stored;
}
