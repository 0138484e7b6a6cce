#include "netdisk/Store_Mail.h"
#include "platform/mail/Pop3_Parse.h"

#include <cstdint>
#include <string>

// A mail header from a hostile mailbox: recognising a store mail and making its record never
// crash, and a recognised subject gives back the directory that follows the marker.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const Pop3::Mail header = Pop3::Parse_Mail(bytes, false);
    if (!Store_Mail::Is_Store_Mail(header.Subject))
        return 0;
    if (Store_Mail::Subject(Store_Mail::Directory_Of(header.Subject)) != header.Subject)
        __builtin_trap();
    const Disk_File_Record record = Store_Mail::Record_From_Mail(header, static_cast<long long>(size), 1);
    Store_Mail::Is_File(record, "user@example.com");
    return 0;
}
