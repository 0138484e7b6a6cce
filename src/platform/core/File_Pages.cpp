#include "platform/core/File_Pages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace File_Pages {

namespace {

// A page's entry in /proc/self/pagemap: in memory, and a page of the file (not one the mapping
// holds of its own).
constexpr std::uint64_t Present = 1ULL << 63;
constexpr std::uint64_t Of_The_File = 1ULL << 61;
// Entries read at once, and the largest mapping looked at (a mapping of a huge file is left alone).
constexpr size_t Entries_At_Once = 4096;
constexpr std::uintptr_t Largest_Mapping = std::uintptr_t(4) << 30;

struct Mapping
{
    std::uintptr_t start;
    std::uintptr_t end;
    std::string path;
};

/** The mappings of files without write access, from /proc/self/maps. */
std::vector<Mapping> Read_Only_File_Mappings()
{
    std::vector<Mapping> mappings;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        unsigned long start = 0, end = 0;
        char permissions[5] = {};
        int path_at = -1;
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %n", &start, &end, permissions, &path_at) < 3 ||
            path_at < 0 || size_t(path_at) >= line.size())
            continue;
        // "[vdso]", "[heap]" and the like are no files; a writable mapping may hold pages of its own.
        if (permissions[0] != 'r' || permissions[1] == 'w' || line[size_t(path_at)] != '/')
            continue;
        if (end <= start || end - start > Largest_Mapping)
            continue;
        mappings.push_back({start, end, line.substr(size_t(path_at))});
    }
    return mappings;
}

class Page_Map
{
public:
    Page_Map()
        : m_fd(open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC))
        , m_page(size_t(sysconf(_SC_PAGESIZE)))
    {
    }
    ~Page_Map()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Page_Map(const Page_Map &) = delete;
    Page_Map &operator=(const Page_Map &) = delete;

    bool Open() const { return m_fd >= 0 && m_page > 0; }
    size_t Page_Size() const { return m_page; }

    /** Calls visit(page address) for every page of the mapping that is a page of the file in memory. */
    template <typename Visit>
    void For_Each_Resident(const Mapping &mapping, Visit &&visit)
    {
        const size_t pages = (mapping.end - mapping.start) / m_page;
        std::vector<std::uint64_t> entries(std::min(pages, Entries_At_Once));
        for (size_t done = 0; done < pages;) {
            const size_t wanted = std::min(pages - done, Entries_At_Once);
            const off_t at = off_t((mapping.start / m_page + done) * sizeof(std::uint64_t));
            const ssize_t got = pread(m_fd, entries.data(), wanted * sizeof(std::uint64_t), at);
            if (got <= 0)
                return;
            const size_t read = size_t(got) / sizeof(std::uint64_t);
            for (size_t i = 0; i < read; ++i)
                if ((entries[i] & Present) && (entries[i] & Of_The_File))
                    visit(mapping.start + (done + i) * m_page);
            done += read;
        }
    }

    /** Drops the pages visited, one call for each run of neighbours; returns the bytes dropped. */
    template <typename Wanted>
    size_t Drop(const Mapping &mapping, Wanted &&wanted)
    {
        size_t dropped = 0;
        std::uintptr_t run_start = 0, run_end = 0;
        const auto flush = [&] {
            if (run_end > run_start &&
                madvise(reinterpret_cast<void *>(run_start), run_end - run_start, MADV_DONTNEED) == 0)
                dropped += run_end - run_start;
            run_start = run_end = 0;
        };
        For_Each_Resident(mapping, [&](std::uintptr_t page) {
            if (!wanted(page))
                return;
            if (page != run_end)
                flush();
            if (run_end == 0)
                run_start = page;
            run_end = page + m_page;
        });
        flush();
        return dropped;
    }

private:
    int m_fd;
    size_t m_page;
};

} // namespace

Resident Resident::Now()
{
    Resident resident;
    Page_Map map;
    if (!map.Open())
        return resident;
    resident.m_known = true;
    for (const Mapping &mapping : Read_Only_File_Mappings())
        map.For_Each_Resident(mapping, [&](std::uintptr_t page) { resident.m_pages.push_back(page); });
    std::sort(resident.m_pages.begin(), resident.m_pages.end());
    return resident;
}

bool Resident::Contains(std::uintptr_t page) const { return std::binary_search(m_pages.begin(), m_pages.end(), page); }

size_t Drop_Since(const Resident &before)
{
    Page_Map map;
    if (!before.Known() || !map.Open())
        return 0;
    size_t dropped = 0;
    for (const Mapping &mapping : Read_Only_File_Mappings())
        dropped += map.Drop(mapping, [&](std::uintptr_t page) { return !before.Contains(page); });
    return dropped;
}

size_t Drop_Files(const std::function<bool(std::string_view path)> &wanted)
{
    Page_Map map;
    if (!map.Open())
        return 0;
    size_t dropped = 0;
    for (const Mapping &mapping : Read_Only_File_Mappings())
        if (wanted(mapping.path))
            dropped += map.Drop(mapping, [](std::uintptr_t) { return true; });
    return dropped;
}

} // namespace File_Pages
