/*
 * Maps material names to the shader's indices by their position in one list, so reordering it
 * changes what each index means: "metal" is 4.
 */
#include "platform/engine/render/Materials.h"

#include <algorithm>

namespace dune {

const std::vector<std::string>& materialNames() {
    static const std::vector<std::string> names = {"plain", "track", "checker", "ground", "metal", "glass", "rubber", "emissive", "paint"};
    return names;
}

// Index 0 means both "plain" and unknown, so "plain" is checked by name.
bool isMaterial(const std::string& name) { return materialIndex(name) > 0 || name == "plain"; }

int materialIndex(const std::string& name) {
    const auto& n = materialNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? 0 : static_cast<int>(it - n.begin());
}

}  // namespace dune
