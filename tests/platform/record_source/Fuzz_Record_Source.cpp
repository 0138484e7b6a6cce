// Fuzz entry point for one record-source back end (chosen at build time): the input becomes
// a database file (its first bytes made the back end's signature), which is opened and read
// whole: every table, every field of every record, a search, and for SQLite a stored change.
#include "platform/core/Files.h"
#include "platform/record_source/Record_Source.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

#if defined(RECORD_SOURCE_MAGIC_MDB)
const std::string Signature("\0\1\0\0Standard Jet DB\0", 20);
#else
const std::string Signature("SQLite format 3\0", 16);
#endif

std::string With_Signature(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (bytes.size() < Signature.size())
        bytes.resize(Signature.size());
    bytes.replace(0, Signature.size(), Signature);
    return bytes;
}

void Read_Everything(Record_Source &source)
{
    std::vector<std::string> tables = source.Table_Names();
    if (tables.size() > 20)
        tables.resize(20);
    for (const std::string &table : tables) {
        if (!source.Open_Table(table))
            continue;
        size_t bytes = 0;
        for (source.Go_To(0); source.Position() < source.Record_Count(); source.Move_Next())
            for (int field = 0; field < source.Field_Count(); ++field)
                bytes += source.Field_Text(field).size() + source.Field_Name(field).size();
        if (source.Field_Count() > 0 && source.Open_Matching(table, source.Field_Name(0), "%a_%") && source.Go_To(0) &&
            source.Write_Field(0, "1"))
            source.Save_Record();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char name[] = "/tmp/zanto-fuzz-record-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return 0;
    close(fd);
    const std::string path(name);
    if (Files::Write_File(path, With_Signature(data, size))) {
        if (auto source = Record_Source::Open(path))
            Read_Everything(*source);
    }
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        unlink((path + suffix).c_str());
    return 0;
}
