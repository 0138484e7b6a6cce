/*
 * Loads a whole "WEDB" file into m_image, works out its fields, record count and whether it may be
 * written, and serves every read straight from that image. Each change edits a fresh copy of the
 * image and hands it to Store. Store puts the record count into the header and writes the file.
 * m_image and m_record_count change only after the write succeeds, so a failed write leaves the
 * table in memory as it was. Record numbers are 1-based, and Record_Offset maps them to byte
 * offsets.
 */
#include "platform/table_database/Table_File.h"

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

const std::string Magic = "WEDB";
const size_t Header_Size = 112;
const size_t Descriptor_Size = 72;
const size_t Name_Size = 20;
const size_t Record_Count_At = 16;
const size_t Record_Length_At = 24;
const size_t Flags_Size = 4;
const uint32_t Deleted_Flag = 1;

// Little-endian: bytes 01 02 00 00 give 0x201 = 513. It returns 0 when the four bytes run past the
// end, so a truncated header reads as zero counts.
uint32_t Read_U32(const std::string &bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return value;
}

// Callers make sure the four bytes lie inside the image.
void Write_U32(std::string &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// When no zero byte is present, find returns npos and the min keeps the whole view.
std::string Until_Zero(std::string_view bytes)
{
    return std::string(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
}

} // namespace

// Everything is reset before reading, so a failed or empty read leaves no fields and no records.
// Only the path is kept.
bool Table_File::Load(std::string_view path)
{
    *this = Table_File();
    m_path = std::string(path);
    const std::optional<std::string> image = Files::Try_Read_File(path, Files::Document_Limit);
    if (!image)
        return false;
    m_image = *image;
    // A file that is too short or has the wrong magic opens with no fields and no records, and it
    // stays unwritable.
    if (m_image.size() < Header_Size + 4 || m_image.compare(0, 4, Magic) != 0)
        return true; // opened, but holds nothing that can be read
    const uint32_t claimed_fields = Read_U32(m_image, Header_Size);
    // Only descriptors that fit are read. For example, a 300-byte file gives (300 - 116) / 72 = 2
    // fields even if the header claims 5, and sound becomes false.
    const size_t room_for_fields = (m_image.size() - Header_Size - 4) / Descriptor_Size;
    const size_t field_count = std::min<size_t>(claimed_fields, room_for_fields);
    bool sound = field_count == claimed_fields;
    m_record_length = Read_U32(m_image, Record_Length_At);
    // The widths are summed in 64 bits so that many wide fields cannot wrap around before the
    // comparison with the record length.
    uint64_t field_widths = 0;
    for (size_t i = 0; i < field_count; ++i) {
        const size_t at = Header_Size + 4 + i * Descriptor_Size;
        Field field {Until_Zero(std::string_view(m_image).substr(at, Name_Size)), Read_U32(m_image, at + Name_Size),
                     Read_U32(m_image, at + Name_Size + 4), Read_U32(m_image, at + Name_Size + 8)};
        field_widths += field.width;
        // An offset below Flags_Size would overlap the flags word at the start of each record.
        if (field.offset < Flags_Size || uint64_t(field.offset) + field.width > m_record_length) {
            sound = false; // a field pointing past its record is never read
            continue;
        }
        m_fields.push_back(std::move(field));
    }
    // Skipped descriptors still take up space, so the data starts after every descriptor that was
    // counted.
    m_data_offset = Header_Size + 4 + field_count * Descriptor_Size;
    const uint32_t claimed_records = Read_U32(m_image, Record_Count_At);
    const size_t data_size = m_image.size() - m_data_offset;
    // A record length below the flags size gives no records, which also avoids dividing by zero.
    const size_t room_for_records = m_record_length < Flags_Size ? 0 : data_size / m_record_length;
    // The cap of 2^30 keeps the count within an int.
    m_record_count = int(std::min<size_t>({size_t(claimed_records), room_for_records, size_t(1) << 30}));
    // Written only when the header and the data agree exactly: a record length that is not the
    // flags plus the fields, a partial record or a wrong count would make a write land off the
    // record boundary or over the field descriptors.
    m_writable = sound && m_record_length == Flags_Size + field_widths && data_size % m_record_length == 0 &&
                 room_for_records == claimed_records;
    return true;
}

// For example, with data at 260 and 40-byte records, record 3 starts at 260 + 2 * 40 = 340.
size_t Table_File::Record_Offset(int n) const { return m_data_offset + size_t(n - 1) * m_record_length; }

// The first field with the name wins, and the name must match exactly, case included.
std::string Table_File::Value(int n, std::string_view field_name) const
{
    if (n < 1 || n > m_record_count)
        return {};
    for (const Field &field : m_fields)
        if (field.name == field_name)
            return Until_Zero(std::string_view(m_image).substr(Record_Offset(n) + field.offset, field.width));
    return {};
}

bool Table_File::Is_Marked_Deleted(int n) const
{
    return n >= 1 && n <= m_record_count && (Read_U32(m_image, Record_Offset(n)) & Deleted_Flag) != 0;
}

// Missing values become empty and extra values are ignored. Each value is cut to the field's width
// and zero-padded to exactly that width, so the image keeps its length.
void Table_File::Put_Values(std::string &image, size_t record_offset, const std::vector<std::string> &values) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields[i];
        const std::string value = i < values.size() ? Text::Cut_At_Character(values[i], int(field.width)) : "";
        std::string padded = value + std::string(field.width - value.size(), '\0');
        image.replace(record_offset + field.offset, field.width, padded);
    }
}

// The image is taken by value, so callers move their copy in and m_image is replaced only after
// Files::Write_File succeeds.
bool Table_File::Store(std::string image, int record_count)
{
    Write_U32(image, Record_Count_At, uint32_t(record_count));
    if (!Files::Write_File(m_path, image))
        return false;
    m_image = std::move(image);
    m_record_count = record_count;
    return true;
}

bool Table_File::Append(const std::vector<std::string> &values)
{
    if (!m_writable)
        return false;
    // Cutting at the end of the last record keeps the header, the descriptors and every record.
    // Because writable files have no trailing partial record, nothing else is dropped.
    std::string image = m_image.substr(0, Record_Offset(m_record_count + 1));
    const size_t at = image.size();
    image.append(m_record_length, '\0');
    Put_Values(image, at, values);
    return Store(std::move(image), m_record_count + 1);
}

bool Table_File::Replace(int n, const std::vector<std::string> &values)
{
    if (!m_writable || n < 1 || n > m_record_count)
        return false;
    std::string image = m_image;
    Put_Values(image, Record_Offset(n), values);
    return Store(std::move(image), m_record_count);
}

bool Table_File::Mark_Deleted(int n)
{
    if (!m_writable || n < 1 || n > m_record_count)
        return false;
    std::string image = m_image;
    Write_U32(image, Record_Offset(n), Read_U32(image, Record_Offset(n)) | Deleted_Flag);
    return Store(std::move(image), m_record_count);
}

bool Table_File::Purge_Deleted()
{
    if (!m_writable)
        return false;
    // The header and descriptors are copied, then each unmarked record in order. kept becomes the
    // new record count that Store writes into the header.
    std::string image = m_image.substr(0, m_data_offset);
    int kept = 0;
    for (int n = 1; n <= m_record_count; ++n) {
        if (Is_Marked_Deleted(n))
            continue;
        image += m_image.substr(Record_Offset(n), m_record_length);
        ++kept;
    }
    return Store(std::move(image), kept);
}
