#include "app/Memory_Return.h"

#include "platform/core/Heap.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <malloc.h>
#include <sys/mman.h>

namespace Memory_Return {

namespace {

bool Is_Font_File(std::string_view path)
{
    for (std::string_view ending : {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pcf"})
        if (path.size() > ending.size() && path.substr(path.size() - ending.size()) == ending)
            return true;
    return false;
}

/**
 * Qt keeps the font files it read mapped as long as it caches their faces, also faces that only a
 * closed window used (a fixed-pitch face, a fallback for Chinese text). The pages a window's text
 * touched stay counted against the program; they are read-only copies of the file, so they are
 * dropped here and read again from the file cache on the next glyph that needs them.
 */
void Release_Font_Pages()
{
    std::FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return;
    std::array<char, 4096 + 128> line {}; // a path has at most 4096 bytes
    bool at_line_start = true;
    while (std::fgets(line.data(), int(line.size()), maps)) {
        std::string_view text(line.data());
        const bool whole = at_line_start && !text.empty() && text.back() == '\n';
        at_line_start = !text.empty() && text.back() == '\n';
        unsigned long start = 0, end = 0;
        char permissions[5] = {};
        int path_at = -1;
        if (!whole || std::sscanf(line.data(), "%lx-%lx %4s %*s %*s %*s %n", &start, &end, permissions, &path_at) < 3 ||
            path_at < 0)
            continue;
        std::string_view path = text.substr(std::min(size_t(path_at), text.size()));
        if (!path.empty() && path.back() == '\n')
            path.remove_suffix(1);
        // Read-only mappings only: they hold no page of the program's own, so nothing is lost.
        if (std::strncmp(permissions, "r--", 3) == 0 && Is_Font_File(path))
            madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
    }
    std::fclose(maps);
}

/** Runs work after the deferred deletes queued now, so what they free is counted too. */
void After_Deferred_Deletes(void (*work)())
{
    QTimer::singleShot(0, [work] { QTimer::singleShot(0, work); });
}

} // namespace

void Limit_Arenas()
{
    // One arena per thread keeps each thread's freed memory apart from the others; two serve a
    // program whose work is on the UI thread.
    mallopt(M_ARENA_MAX, 2);
}

void Heap_Soon()
{
    After_Deferred_Deletes([] { Heap::Return_Free_Pages(); });
}

void Soon()
{
    After_Deferred_Deletes([] {
        Heap::Return_Free_Pages();
        Release_Font_Pages();
    });
}

void After_Window(QObject *window)
{
    if (window)
        QObject::connect(window, &QObject::destroyed, [] { Soon(); });
    else
        Soon();
}

} // namespace Memory_Return
