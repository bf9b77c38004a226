/*
 * Hands out slots, the last freed index first, and steps a slot's generation on each add so that
 * handles to its former target miss.
 */
#include "platform/engine/core/Handle.h"

namespace dune {

HandleBits SlotTable::add(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.target = target;
    // After 4294967295 comes 1, because 0 marks no slot.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    ++live_;
    return {index, s.generation};
}

void SlotTable::remove(HandleBits h) {
    // A stale or repeated remove stops here, so an index is not put on the free list twice.
    if (!resolve(h)) return;
    slots_[h.index].target = nullptr;
    free_.push_back(h.index);
    --live_;
}

}  // namespace dune
