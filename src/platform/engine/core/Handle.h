#pragma once
// Generational handles: a reference that may outlive its target resolves to nothing
// instead of to freed memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dune {

struct HandleBits {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    bool operator==(const HandleBits&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// A slot table shared by every object and component of the running engine.
// Slots are reused; each reuse bumps the generation, so stale handles miss.
class SlotTable {
public:
    HandleBits add(void* target);
    void remove(HandleBits h);
    void* resolve(HandleBits h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    size_t liveCount() const { return live_; }

private:
    struct Slot { void* target = nullptr; uint32_t generation = 0; };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace dune
