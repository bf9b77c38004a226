#include "platform/engine/core/ComponentPool.h"

#include <mutex>
#include <new>
#include <vector>

namespace dune {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;                // bigger components go to the general heap
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeCell {
    FreeCell* next;
};

struct Pools {
    std::mutex mutex;
    FreeCell* free[kClasses] = {};
    std::vector<std::byte*> blocks;  // cache-line aligned, kept for the life of the process

    // Carves a fresh block into cells of one class and threads them onto its free list.
    void refill(std::size_t cls) {
        const std::size_t cell = (cls + 1) * kGranule;
        auto* base = static_cast<std::byte*>(::operator new(kBlockBytes, std::align_val_t(64)));
        const std::size_t count = kBlockBytes / cell;
        // In address order, so that components created one after another are neighbours.
        for (std::size_t i = count; i-- > 0;) {
            auto* c = reinterpret_cast<FreeCell*>(base + i * cell);
            c->next = free[cls];
            free[cls] = c;
        }
        blocks.push_back(base);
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

void ComponentPool::release(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    std::size_t cls = classOf(size);
    auto* c = static_cast<FreeCell*>(ptr);
    c->next = p.free[cls];
    p.free[cls] = c;
}

}  // namespace dune
