/*
 * Keeps one list of names for the whole program, where a name's position is its layer index and
 * "Default" holds 0. nameToLayer appends only after find misses. After reset, names may get
 * different indices, so earlier ones shouldn't be kept.
 */
#include "platform/engine/object/Layers.h"

#include <vector>

namespace dune {
namespace {
std::vector<std::string>& names() {
    static std::vector<std::string> n{"Default"};
    return n;
}
}  // namespace

int Layers::find(std::string_view name) {
    auto& n = names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    return -1;
}

int Layers::nameToLayer(std::string_view name) {
    int i = find(name);
    if (i >= 0) return i;
    auto& n = names();
    if (n.size() >= kMaxLayers) return -1;
    n.emplace_back(name);
    return static_cast<int>(n.size() - 1);
}

const std::string& Layers::layerName(int layer) {
    static const std::string none;
    auto& n = names();
    return layer >= 0 && layer < static_cast<int>(n.size()) ? n[layer] : none;
}

void Layers::reset() { names() = {"Default"}; }

}  // namespace dune
