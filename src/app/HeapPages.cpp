#include "app/HeapPages.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define DUNE_HUGE_PAGE_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace dune {

#ifdef DUNE_HUGE_PAGE_HEAP

namespace {
bool reserved = false;
}

bool reserveHugePageHeap() {
    if (const char* asked = std::getenv("DUNEBOLT_HEAP_PAGES"); asked && std::string_view(asked) == "0") return false;
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    constexpr int kDefaultTopPad = 128 << 10;  // the C library's own
    // Big blocks from the heap as well, and a heap that never gives its reserve back.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHugePageHeapLargestBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHugePageHeapReserve * 2));
    // The heap's next growth reserves the whole span ahead; a block bigger than what the heap
    // has left makes it grow now. (volatile: a block allocated and freed unused may otherwise
    // be left out altogether, and the heap would not grow.)
    mallopt(M_TOP_PAD, static_cast<int>(kHugePageHeapReserve));
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* volatile grow = std::malloc(kHugePageHeapLargestBlock - kHugePage);
    std::free(grow);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    if (after <= start + kHugePage) return false;  // the heap did not grow (no room, or no heap)
    reserved = madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) == 0;
    return reserved;
}

void returnFreeHeap() {
    if (reserved) malloc_trim(0);
}

#else

bool reserveHugePageHeap() { return false; }

void returnFreeHeap() {}

#endif

}  // namespace dune
