#include "platform/table_database/Table_File.h"

#include "platform/core/Files.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

/** The file each input is written to, of this process's own, removed at the end. */
struct Scratch_File
{
    std::string path = QDir::tempPath().toStdString() + "/zanto-table-fuzz-" + std::to_string(::getpid()) + ".edb";
    ~Scratch_File() { Files::Delete_File(path); }
};

} // namespace

// Any bytes as a table file: opened and read without crashing, and never written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scratch_File scratch;
    const std::string &path = scratch.path;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    Files::Write_File(path, bytes);
    Table_File table;
    table.Load(path);
    for (int n = 0; n <= table.Record_Count() + 1 && n < 1000; ++n)
        for (const auto &field : table.Fields())
            table.Value(n, field.name);
    if (!table.Is_Writable() && table.Append({"x"}))
        __builtin_trap();
    return 0;
}
