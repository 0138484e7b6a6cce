#pragma once

#include "platform/core/File_Pages.h"

class QObject;

// The program stays resident all day: memory a closed tool window freed goes back to the system
// instead of staying in the allocator's free lists.
namespace Memory_Return {

/** Keeps the allocator to few arenas; call first in main, before any thread starts. */
void Limit_Arenas();

/** Hands the heap's free pages back once the event loop has run what is queued (deferred deletes). */
void Heap_Soon();

/**
 * Heap_Soon, after dropping Qt's cached pictures and glyphs and the pages of the font files a
 * closed window's text touched; they are made or read again when a window needs them.
 */
void Soon();

/**
 * Once the window is gone (at once when it is gone already): Soon, and drops the pages of the
 * program's and its libraries' files that came into memory since before, which the window brought
 * in; they are read again from the file when touched.
 */
void After_Window(QObject *window, const File_Pages::Resident &before);

} // namespace Memory_Return
