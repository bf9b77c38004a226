/*
 * Issues and retires the ids behind handles, at two levels: a table's place in the shared tables_
 * list, and a target's slot within its table. Both are reused under a changed count, so old ids
 * stop matching.
 */
#include "platform/engine/base/Handle.h"

namespace dune {

SlotTable::SlotTable() {
    uint32_t slot = 0;
    while (slot < tables_.size() && tables_[slot]) ++slot;
    DUNE_ASSERT(slot <= kSlotMask, "at most 65,535 engines live at once");
    if (slot == tables_.size()) {
        tables_.push_back(nullptr);
        tableReuse_.push_back(0);
    }
    uint16_t reuse = tableReuse_[slot];
    if (slot == 0 && reuse == 0) reuse = 1;  // id 0 names no table
    // The first table gets place 0 with reuse 1, so id 65536; a second one beside it gets place 1
    // with reuse 0, so id 1.
    id_ = slot | (uint32_t(reuse) << kSlotBits);
    tableReuse_[slot] = uint16_t(reuse + 1);
    tables_[slot] = this;
}

SlotTable::~SlotTable() {
    const uint32_t slot = id_ & kSlotMask;
    if (slot < tables_.size() && tables_[slot] == this) tables_[slot] = nullptr;
}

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
    // Generation 0 is skipped on wrap-around because it marks an empty handle.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    ++live_;
    return {index, s.generation, id_};
}

void SlotTable::remove(HandleBits h) {
    // A handle that no longer resolves is ignored, so an index is not put on the free list twice.
    if (!resolve(h)) return;
    slots_[h.index].target = nullptr;
    free_.push_back(h.index);
    --live_;
}

}  // namespace dune
