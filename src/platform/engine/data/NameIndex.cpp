#include "platform/engine/data/NameIndex.h"

#include <functional>
#include <stdexcept>

namespace dune {

namespace {
// The hash's bits folded to 32, never 0 (0 marks a free slot). A 32-bit build's hash is its own
// tag; a 64-bit one folds its high half onto the low.
std::uint32_t tagOf(std::size_t hash) {
    const std::uint64_t h = hash;
    return static_cast<std::uint32_t>(h ^ (h >> 32)) | 1u;
}
}  // namespace

// Linear probing in a table of a power of two slots, at most half of them used: the slot that
// holds the name, or the free one where it would go.
std::size_t NameIndex::slotOf(std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.entry == 0 || (s.tag == tag && nameOf(entries_[s.entry - 1]) == name)) return i;
    }
}

void NameIndex::grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, Slot{});
    // Every name is in the table once: a free slot is all a name needs, no comparison.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        std::size_t i = entries_[e].hash & mask;
        while (slots_[i].entry != 0) i = (i + 1) & mask;
        slots_[i] = {tagOf(entries_[e].hash), static_cast<std::uint32_t>(e + 1)};
    }
}

NameIndex::Named& NameIndex::at(std::string_view name) {
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        if (entries_.size() >= UINT32_MAX / 2) throw std::length_error("too many names in one scene");
        grow();
    }
    const std::size_t hash = std::hash<std::string_view>{}(name);
    Slot& s = slots_[slotOf(name, hash)];
    if (s.entry == 0) {
        if (names_.size() + name.size() > UINT32_MAX) throw std::length_error("too many names in one scene");
        entries_.push_back({hash, static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), {}});
        names_ += name;
        s = {tagOf(hash), static_cast<std::uint32_t>(entries_.size())};
    }
    return entries_[s.entry - 1].named;
}

const NameIndex::Named* NameIndex::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[slotOf(name, std::hash<std::string_view>{}(name))];
    return s.entry ? &entries_[s.entry - 1].named : nullptr;
}

}  // namespace dune
