#pragma once

// The allocator's free pages handed back to the system, from any thread.
namespace Heap {

/**
 * Hands the heap's free pages back to the system (malloc_trim). Calls from several threads run
 * one after the other: a process's first trim may set up the allocator's state, which two
 * threads must not do at once (under a sanitizer's allocator the first trim always does).
 */
void Return_Free_Pages();

} // namespace Heap
