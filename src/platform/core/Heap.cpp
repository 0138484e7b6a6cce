/*
 * Hands free heap pages back to the system, one thread at a time.
 */
#include "platform/core/Heap.h"

#include <mutex>

#include <malloc.h>

namespace Heap {

void Return_Free_Pages()
{
    static std::mutex trimming;
    std::lock_guard lock(trimming);
    // A pad of 0 keeps no spare free space at the heap's top.
    malloc_trim(0);
}

} // namespace Heap
