// Any bytes as a catalog file: reading never fails badly, and a catalog that was read survives
// an edit with every name it had.
#include "common/Catalog.h"

#include "platform/core/Files.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

struct Scratch_File
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("zanto_fuzz_catalog_" + std::to_string(getpid()) + ".xml")).string();
    ~Scratch_File() { Files::Delete_File(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scratch_File scratch;
    // A damaged catalog is kept aside at its first edit: nothing of it may stay behind.
    Common::Set_Damaged_Catalog_Handler([](const std::string &kept) { Files::Delete_File(kept); });
    const std::string &file = scratch.path;
    Files::Write_File(file, std::string(reinterpret_cast<const char *>(data), size));
    auto before = Common::Read_Catalog_Outline(file, true);
    if (before.empty())
        return 0;
    // A name the catalog has already is refused, and the catalog stays as it was.
    const bool added = Common::Xml_Add_Category("Added", file) == Common::Catalog_Edit::Done;
    auto after = Common::Read_Catalog_Outline(file, true);
    if (after.size() != before.size() + (added ? 1 : 0))
        __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i].name != before[i].name || after[i].items.size() != before[i].items.size())
            __builtin_trap();
    return 0;
}
