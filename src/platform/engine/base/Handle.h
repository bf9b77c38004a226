#pragma once
// Generational handles: a reference that may outlive its target resolves to nothing
// instead of to freed memory. A handle carries the engine it was issued by, as a body id
// carries its world: it resolves only in that engine's table, never in another engine's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/base/Assert.h"

namespace dune {

struct HandleBits {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    uint32_t table = 0;       // the issuing table's id; 0 never names a live table
    bool operator==(const HandleBits&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// A slot table: one per engine, holding every object and component of that engine.
// Slots are reused; each reuse bumps the generation, so stale handles miss.
class SlotTable {
public:
    SlotTable();
    ~SlotTable();
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    uint32_t id() const { return id_; }
    HandleBits add(void* target);
    void remove(HandleBits h);
    void* resolve(HandleBits h) const {
        DUNE_ASSERT(!h || h.table == id_, "a handle is resolved only in the table that issued it");
        if (h.generation == 0 || h.table != id_ || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    size_t liveCount() const { return live_; }

    // The live table that issued h, or null once it is gone.
    static SlotTable* issuerOf(HandleBits h) {
        const uint32_t slot = h.table & kSlotMask;
        if (slot >= tables_.size()) return nullptr;
        SlotTable* t = tables_[slot];
        return t && t->id_ == h.table ? t : nullptr;
    }
    // What h names in the table that issued it, or null.
    static void* resolveAnywhere(HandleBits h) {
        SlotTable* t = issuerOf(h);
        return t ? t->resolve(h) : nullptr;
    }

private:
    // A table id is its place in tables_ (low bits) and the reuse count of that place.
    static constexpr uint32_t kSlotBits = 16;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static inline std::vector<SlotTable*> tables_;    // live tables by place; null where free
    static inline std::vector<uint16_t> tableReuse_;  // reuse count of each place

    struct Slot {
        void* target = nullptr;
        uint32_t generation = 0;
    };
    uint32_t id_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace dune
