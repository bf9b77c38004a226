#pragma once
// Start-up spends much of its time on the kernel's page faults: the graphics driver's compiler,
// its textures and the game's own data are allocated and first touched a 4 KB page at a time.
// On Linux with transparent huge pages available on request, the process's heap can take them
// in 2 MB pages instead: the heap is reserved ahead in one piece, the kernel is asked for large
// pages over it, and blocks up to a few megabytes (textures, frame buffers) are taken from it
// rather than mapped one by one. Elsewhere (other systems, sanitizer builds, the browser) this
// does nothing. Such a heap keeps every page it has touched, so what a scene's load and first
// frame used and let go (the files' text, the driver's compiler at work) goes back to the system
// once the frame is drawn (HeapReturn).
#include <cstddef>

namespace dune {

// How much heap is reserved ahead (address space only: memory is taken as it is touched).
constexpr std::size_t kHugePageHeapReserve = std::size_t(256) << 20;
// Blocks up to this size come from the heap.
constexpr std::size_t kHugePageHeapLargestBlock = std::size_t(32) << 20;

// Call first thing in main, before much is allocated. Returns whether the heap was so reserved.
// DUNEBOLT_HEAP_PAGES=0 in the environment leaves the heap as the C library makes it (to compare
// starts with and without, bench/StartupBench.cpp).
bool reserveHugePageHeap();

// Gives the heap's free pages back to the system; nothing where the heap was not reserved so
// (the C library gives its own back as it goes).
void returnFreeHeap();

}  // namespace dune
