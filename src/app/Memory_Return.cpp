#include "app/Memory_Return.h"

#include "platform/core/File_Pages.h"
#include "platform/core/Heap.h"

#include <QFont>
#include <QObject>
#include <QPixmapCache>
#include <QTimer>

#include <functional>
#include <memory>
#include <string_view>

#include <malloc.h>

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
 * touched stay counted against the program; they are dropped here and read again from the file
 * on the next glyph that needs them.
 */
void Release_Font_Pages() { File_Pages::Drop_Files(Is_Font_File); }

/**
 * What a closed window leaves behind: the pictures Qt cached for it (icons, painted controls) and
 * the glyphs of the faces its text used are made again from their sources when a window needs
 * them; then the heap's free pages and the font files' pages go back.
 */
void Return_Window_Memory()
{
    QPixmapCache::clear();
    QFont::cleanup();
    Heap::Return_Free_Pages();
    Release_Font_Pages();
}

/** Runs work after the deferred deletes queued now, so what they free is counted too. */
void After_Deferred_Deletes(std::function<void()> work)
{
    QTimer::singleShot(0, [work = std::move(work)] { QTimer::singleShot(0, work); });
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
    After_Deferred_Deletes([] { Return_Window_Memory(); });
}

void After_Window(QObject *window, const File_Pages::Resident &before)
{
    const auto Return = [before = std::make_shared<const File_Pages::Resident>(before)] {
        After_Deferred_Deletes([before] {
            Return_Window_Memory();
            File_Pages::Drop_Since(*before);
        });
    };
    if (window)
        QObject::connect(window, &QObject::destroyed, Return);
    else
        Return();
}

} // namespace Memory_Return
