/*
 * Builds zip archives byte by byte, with zlib supplying the raw deflate data and the CRC-32
 * values. The entry makers fill an Entry with its name, stored payload, method, CRC and declared
 * size. Archive writes each entry as a local header followed by its name and payload. For each one
 * it also collects a central directory record that points back at that header's offset, then
 * appends the directory and its end record. Header_Fields writes the run of fields that the local
 * and central headers share, so both always agree for an entry.
 */
#include "Zip_Craft.h"

#include <zlib.h>

namespace Zip_Craft {

namespace {

// Appends the low `bytes` bytes of value, least significant first: Put(out, 0x1234, 2) appends
// 0x34 then 0x12, and any higher bytes are dropped.
void Put(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xff);
}

// Raw deflate of data; with Z_FULL_FLUSH the output holds no reference to earlier data and can be
// repeated, with Z_FINISH it ends the stream.
std::string Deflate(z_stream &stream, const std::string &data, int flush)
{
    std::string out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    char buffer[1 << 14];
    // Keeps draining while a pass fills the whole buffer, because a full buffer means deflate may
    // still have output pending.
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
    return out;
}

std::uint32_t Crc(const std::string &data)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
}

void Header_Fields(std::string &out, const Entry &entry)
{
    Put(out, 20, 2);                          // version needed
    Put(out, entry.utf8_name ? 0x800 : 0, 2); // flags
    Put(out, entry.method, 2);
    Put(out, 0, 2);    // time
    Put(out, 0x21, 2); // date: 1980-01-01
    Put(out, entry.crc, 4);
    Put(out, entry.payload.size(), 4);
    Put(out, entry.size, 4);
    Put(out, entry.name.size(), 2);
    Put(out, 0, 2); // extra length
}

} // namespace

Entry Stored(const std::string &name, const std::string &data, std::uint32_t unix_mode)
{
    return Entry {name, data, 0, Crc(data), data.size(), unix_mode, false};
}

Entry Deflated(const std::string &name, const std::string &data)
{
    z_stream stream {};
    // Window bits of -15 make zlib write raw deflate with no zlib header or trailer, which is what
    // a zip payload holds.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string payload = Deflate(stream, data, Z_FINISH);
    deflateEnd(&stream);
    return Entry {name, payload, 8, Crc(data), data.size(), 0100644, false};
}

Entry Zeros(const std::string &name, std::uint32_t megabytes)
{
    const std::string megabyte(1 << 20, '\0');
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The megabyte is compressed only once. The full flush ends it on a byte boundary with no back
    // references, so the same bytes can be appended once per megabyte and still decode.
    std::string block = Deflate(stream, megabyte, Z_FULL_FLUSH);
    // Only the final empty block is left to write; it closes the stream after the last copy.
    std::string end = Deflate(stream, "", Z_FINISH);
    deflateEnd(&stream);
    Entry entry {name, "", 8, 0, std::uint64_t(megabytes) << 20, 0100644, false};
    uLong crc = 0, block_crc = Crc(megabyte);
    for (std::uint32_t i = 0; i < megabytes; ++i) {
        entry.payload += block;
        // crc32_combine gives the CRC of the data so far followed by one more megabyte, so the
        // total CRC is found without ever holding the zeros. For 3 megabytes the loop runs three
        // times and the declared size is 3 << 20 = 3145728.
        crc = crc32_combine(crc, block_crc, z_off_t(megabyte.size()));
    }
    entry.payload += end;
    entry.crc = std::uint32_t(crc);
    return entry;
}

std::string Archive(const std::vector<Entry> &entries)
{
    std::string out, directory;
    for (const Entry &entry : entries) {
        // Taken before the local header is written, so the central record points at the header's
        // first byte.
        std::uint64_t offset = out.size();
        Put(out, 0x04034b50, 4);
        Header_Fields(out, entry);
        out += entry.name + entry.payload;

        Put(directory, 0x02014b50, 4);
        Put(directory, entry.unix_mode ? (3 << 8) | 20 : 20, 2); // made by: Unix or MS-DOS
        Header_Fields(directory, entry);
        Put(directory, 0, 2 + 2 + 2); // comment length, disk, internal attributes
        // The mode goes in the high 16 bits of the external attributes; a unix_mode of 0 leaves
        // them zero.
        Put(directory, std::uint64_t(entry.unix_mode) << 16, 4);
        Put(directory, offset, 4);
        directory += entry.name;
    }
    std::uint64_t directory_offset = out.size();
    out += directory;
    Put(out, 0x06054b50, 4);
    // Four zero bytes cover the two disk numbers. The entry count follows twice, for this disk and
    // in total, then the directory's size, its offset and a zero comment length.
    Put(out, 0, 4);
    Put(out, entries.size(), 2);
    Put(out, entries.size(), 2);
    Put(out, directory.size(), 4);
    Put(out, directory_offset, 4);
    Put(out, 0, 2);
    return out;
}

} // namespace Zip_Craft
