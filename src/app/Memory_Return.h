#pragma once

class QObject;

// The program stays resident all day: memory a closed tool window freed goes back to the system
// instead of staying in the allocator's free lists.
namespace Memory_Return {

/** Keeps the allocator to few arenas; call first in main, before any thread starts. */
void Limit_Arenas();

/** Hands the heap's free pages back once the event loop has run what is queued (deferred deletes). */
void Heap_Soon();

/**
 * Heap_Soon, and drops the pages of the font files a closed window's text touched; they are read
 * again from the file when a glyph needs them.
 */
void Soon();

/** Hands the heap's free pages back once the window is gone; at once (Soon) when it is gone already. */
void After_Window(QObject *window);

} // namespace Memory_Return
