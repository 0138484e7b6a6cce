#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Zip archives written byte by byte, so that tests can make entries no well-behaved zip tool
// would: climbing names, links, lying sizes, GBK names without the UTF-8 flag.
namespace Zip_Craft {

struct Entry
{
    std::string name;         // stored bytes
    std::string payload;      // the bytes as stored in the archive
    std::uint16_t method = 0; // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint64_t size = 0;            // uncompressed size declared in the headers
    std::uint32_t unix_mode = 0100644; // 0: made on MS-DOS, no mode
    bool utf8_name = false;
};

/** A stored entry holding data. */
Entry Stored(const std::string &name, const std::string &data, std::uint32_t unix_mode = 0100644);
/** A deflated entry holding data. */
Entry Deflated(const std::string &name, const std::string &data);
/** A deflated entry of `megabytes` MiB of zero bytes, built without holding them in memory. */
Entry Zeros(const std::string &name, std::uint32_t megabytes);

/** The whole archive. */
std::string Archive(const std::vector<Entry> &entries);

} // namespace Zip_Craft
