#pragma once
// Layers are named; a name gets the next free index the first time it is used.
#include <string>
#include <string_view>

namespace dune {

class Layers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr int kDefault = 0;
    // The layer's index, registering the name when it is new. -1 when all 32 are taken.
    static int nameToLayer(std::string_view name);
    // The index of a known layer, or -1.
    static int find(std::string_view name);
    static const std::string& layerName(int layer);
    static void reset();
};

}  // namespace dune
