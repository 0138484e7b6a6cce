#include "platform/archive/Archive.h"
#include "platform/core/Files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// Any bytes as a zip archive: extraction never crashes and never writes outside its target, even
// with a link to another folder planted in the target. Everything happens in one private folder.
namespace {

const fs::path &Work_Folder()
{
    static const fs::path *folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz_archive.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { fs::remove_all(Work_Folder()); });
        return new fs::path(pattern);
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fs::path work = Work_Folder();
    fs::path target = work / "out";
    fs::remove_all(target);
    fs::create_directories(target);
    fs::create_directories(work / "outside");
    fs::create_directory_symlink(work / "outside", target / "planted");
    std::string archive = Files::From_Native(work / "in.zip");
    Files::Write_File(archive, std::string_view(reinterpret_cast<const char *>(data), size));

    Archive::Set_Size_Limit(8 << 20);
    Archive::Extract(archive, Files::From_Native(target));

    size_t entries = 0;
    for (const auto &entry : fs::directory_iterator(work)) {
        (void)entry;
        ++entries;
    }
    if (entries != 3 || !fs::is_empty(work / "outside"))
        __builtin_trap(); // something was written beside the target
    return 0;
}
