/*
 * Stores records compactly: Pack joins a record's values into one string and keeps each value's
 * end offset, and Text slices a value back out between consecutive offsets. Append and Replace
 * keep a running byte cost, so Append refuses records once Memory_Limit would be passed.
 */
#include "platform/record_source/Record_Table.h"

void Record_Table::Clear()
{
    m_field_names.clear();
    m_records.clear();
    m_bytes = 0;
}

void Record_Table::Set_Field_Names(std::vector<std::string> names) { m_field_names = std::move(names); }

Record_Table::Record Record_Table::Pack(const std::vector<std::string> &values, std::int64_t identity)
{
    Record record;
    record.identity = identity;
    record.ends.reserve(values.size());
    for (const std::string &value : values) {
        // For example, "ab", "" and "c" give bytes "abc" and ends {2,2,3}, so field 2 is the slice
        // from 2 to 3.
        record.bytes += value;
        record.ends.push_back(std::uint32_t(record.bytes.size()));
    }
    return record;
}

size_t Record_Table::Cost(const Record &record)
{
    return sizeof(Record) + record.bytes.size() + record.ends.size() * sizeof(std::uint32_t);
}

bool Record_Table::Append(const std::vector<std::string> &values, std::int64_t identity, bool cut)
{
    Record record = Pack(values, identity);
    record.cut = cut;
    // Padding ends with the final offset up to the field count makes each missing trailing value
    // an empty slice.
    record.ends.resize(m_field_names.size(), std::uint32_t(record.bytes.size()));
    if (m_bytes + Cost(record) > Memory_Limit)
        return false;
    m_bytes += Cost(record);
    m_records.push_back(std::move(record));
    return true;
}

void Record_Table::Replace(int record, const std::vector<std::string> &values, bool cut)
{
    Record &target = m_records[size_t(record)];
    // The old cost is subtracted before repacking and the new one added after, so m_bytes follows
    // the replaced record's size.
    m_bytes -= Cost(target);
    Record packed = Pack(values, target.identity);
    packed.ends.resize(m_field_names.size(), std::uint32_t(packed.bytes.size()));
    packed.cut = cut;
    target = std::move(packed);
    m_bytes += Cost(target);
}

std::string_view Record_Table::Text(int record, int field) const
{
    const Record &r = m_records[size_t(record)];
    std::uint32_t end = r.ends[size_t(field)];
    std::uint32_t begin = field == 0 ? 0 : r.ends[size_t(field) - 1];
    return std::string_view(r.bytes).substr(begin, end - begin);
}
