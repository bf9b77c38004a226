#include "platform/engine/object/ComponentPool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

// Under AddressSanitizer a free cell is poisoned until it is handed out again, so that a stale
// pointer to a destroyed component is reported as the heap's own freed memory would be.
#if defined(__SANITIZE_ADDRESS__)
#define DUNE_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUNE_POOL_POISONS 1
#endif
#endif
#ifdef DUNE_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define DUNE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DUNE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DUNE_POISON(p, n) ((void)(p), (void)(n))
#define DUNE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace dune {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger components go to the general heap
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;  // blocks are aligned to their size

struct FreeCell {
    FreeCell* next;
};

struct Pools {
    std::mutex mutex;
    FreeCell* free[kClasses] = {};
    // Block base -> its size class. A cell goes back to the class of the block it lies in, so
    // that a size given wrongly at release cannot mix the classes up.
    std::unordered_map<std::uintptr_t, std::size_t> blocks;

    // Carves a fresh block into cells of one class and threads them onto its free list.
    void refill(std::size_t cls) {
        const std::size_t cell = (cls + 1) * kGranule;
        auto* base = static_cast<std::byte*>(::operator new(kBlockBytes, std::align_val_t(kBlockBytes)));
        const std::size_t count = kBlockBytes / cell;
        // In address order, so that components created one after another are neighbours.
        for (std::size_t i = count; i-- > 0;) {
            auto* c = reinterpret_cast<FreeCell*>(base + i * cell);
            c->next = free[cls];
            free[cls] = c;
            DUNE_POISON(c, cell);
        }
        blocks.emplace(reinterpret_cast<std::uintptr_t>(base), cls);
    }
};

Pools& pools() {
    static Pools* p = new Pools;  // never destroyed: components may die during static teardown
    return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
std::size_t cellBytes(std::size_t cls) { return (cls + 1) * kGranule; }

}  // namespace

void* ComponentPool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    std::size_t cls = classOf(size);
    if (!p.free[cls]) p.refill(cls);
    FreeCell* c = p.free[cls];
    DUNE_UNPOISON(c, cellBytes(cls));
    p.free[cls] = c->next;
    return c;
}

void ComponentPool::release(void* ptr, std::size_t) noexcept {
    if (!ptr) return;
    Pools& p = pools();
    {
        std::lock_guard lock(p.mutex);
        auto it = p.blocks.find(reinterpret_cast<std::uintptr_t>(ptr) & ~(kBlockBytes - 1));
        if (it != p.blocks.end()) {
            auto* c = static_cast<FreeCell*>(ptr);
            DUNE_UNPOISON(c, cellBytes(it->second));  // a component smaller than its cell left the rest poisoned
            c->next = p.free[it->second];
            p.free[it->second] = c;
            DUNE_POISON(c, cellBytes(it->second));
            return;
        }
    }
    ::operator delete(ptr);  // a large component, from the general heap
}

}  // namespace dune
