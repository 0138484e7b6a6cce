#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One table of the runtime's single-file table database ("WEDB" files).
//
// Layout: a 112-byte header (magic "WEDB"; at 16 the number of stored records, u32 little-endian;
// at 24 the record length; at 112 the number of fields), then one 72-byte descriptor per field
// (name, 20 bytes GBK zero-padded; type; offset inside a record; width; 40 zero bytes), then the
// records, each record-length bytes: a u32 of flags (1: marked deleted) and the fields' values,
// zero-padded. A damaged file is read as far as it makes sense and never written.
class Table_File
{
public:
    struct Field
    {
        std::string name;
        uint32_t type = 0;
        uint32_t offset = 0;
        uint32_t width = 0;
    };

    /** Reads the file; false when it cannot be read at all (then it holds no record). */
    bool Load(std::string_view path);

    const std::string &Path() const { return m_path; }
    /** False for a file that is damaged (bad magic, truncated, inconsistent header). */
    bool Is_Writable() const { return m_writable; }
    const std::vector<Field> &Fields() const { return m_fields; }
    int Record_Count() const { return m_record_count; }

    /** The value of a field of record n (1-based); "" for an unknown field or record. */
    std::string Value(int n, std::string_view field_name) const;
    bool Is_Marked_Deleted(int n) const;

    /** Each changes the file on disk at once (written whole, atomically) or not at all. */
    bool Append(const std::vector<std::string> &values);
    bool Replace(int n, const std::vector<std::string> &values);
    bool Mark_Deleted(int n);
    bool Purge_Deleted();

private:
    size_t Record_Offset(int n) const;
    void Put_Values(std::string &image, size_t record_offset, const std::vector<std::string> &values) const;
    bool Store(std::string image, int record_count);

    std::string m_path;
    std::string m_image;
    std::vector<Field> m_fields;
    size_t m_data_offset = 0;
    uint32_t m_record_length = 0;
    int m_record_count = 0;
    bool m_writable = false;
};
