/*
 * Each layer has a row of bits, and set writes both mirrored bits, so one row is enough to answer
 * collide or mask.
 */
#pragma once
// Which layers collide with which: a symmetric 32 x 32 matrix, everything on by default.
#include <array>
#include <cstdint>

#include "platform/engine/object/Layers.h"

namespace dune {

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(~0u); }
    // An invalid layer changes nothing; set(2, 5, false) clears bit 5 of row 2 and bit 2 of row 5.
    void set(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return;
        if (collide) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    bool collide(int a, int b) const { return !valid(a) || !valid(b) || ((rows_[a] >> b) & 1u); }
    uint32_t mask(int layer) const { return valid(layer) ? rows_[layer] : ~0u; }

private:
    static bool valid(int l) { return l >= 0 && l < Layers::kMaxLayers; }
    std::array<uint32_t, Layers::kMaxLayers> rows_{};
};

}  // namespace dune
