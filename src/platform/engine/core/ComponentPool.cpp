#include "platform/engine/core/ComponentPool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

namespace dune {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;                // bigger components go to the general heap
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;        // blocks are aligned to their size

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
        }
        blocks.emplace(reinterpret_cast<std::uintptr_t>(base), cls);
    }
};

Pools& pools() {
    static Pools* p = new Pools;  // never destroyed: components may die during static teardown
    return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* ComponentPool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    std::size_t cls = classOf(size);
    if (!p.free[cls]) p.refill(cls);
    FreeCell* c = p.free[cls];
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
            c->next = p.free[it->second];
            p.free[it->second] = c;
            return;
        }
    }
    ::operator delete(ptr);  // a large component, from the general heap
}

}  // namespace dune
