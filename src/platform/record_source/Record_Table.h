#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Records of an open table or search result (a range of them, or all), every value held as GBK
// text. Each record keeps its row identity in the file, so a change is stored into the record it
// was read from.
// Values are packed one string per record, so large tables cost little beyond their text.
class Record_Table
{
public:
    /** Loading stops past this many bytes, so a damaged file cannot exhaust memory. */
    static constexpr size_t Memory_Limit = size_t(512) << 20;

    void Clear();
    void Set_Field_Names(std::vector<std::string> names);

    /**
     * Appends a record of Field_Count() values; cut tells that some value holds only the start
     * of what the file holds. False (nothing added) past Memory_Limit.
     */
    bool Append(const std::vector<std::string> &values, std::int64_t identity, bool cut = false);
    /** Replaces the values of a record. */
    void Replace(int record, const std::vector<std::string> &values, bool cut = false);

    int Field_Count() const { return int(m_field_names.size()); }
    int Record_Count() const { return int(m_records.size()); }
    const std::string &Field_Name(int field) const { return m_field_names[size_t(field)]; }
    /** Field of a record; both indexes must be in range. */
    std::string_view Text(int record, int field) const;
    std::int64_t Identity(int record) const { return m_records[size_t(record)].identity; }
    bool Cut(int record) const { return m_records[size_t(record)].cut; }

private:
    struct Record
    {
        std::int64_t identity = 0;
        bool cut = false;
        std::string bytes;
        std::vector<std::uint32_t> ends;
    };

    static Record Pack(const std::vector<std::string> &values, std::int64_t identity);
    static size_t Cost(const Record &record);

    std::vector<std::string> m_field_names;
    std::vector<Record> m_records;
    size_t m_bytes = 0;
};
