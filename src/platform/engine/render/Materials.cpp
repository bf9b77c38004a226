#include "platform/engine/render/Materials.h"

#include <algorithm>
#include <cctype>

namespace dune {

const std::vector<std::string>& materialNames() {
    static const std::vector<std::string> names = {
#define DUNE_MATERIAL_NAME(id, name) name,
        DUNE_MATERIALS(DUNE_MATERIAL_NAME)
#undef DUNE_MATERIAL_NAME
    };
    return names;
}

bool isMaterial(const std::string& name) { return materialIndex(name) > 0 || name == "plain"; }

int materialIndex(const std::string& name) {
    const auto& n = materialNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? 0 : static_cast<int>(it - n.begin());
}

const std::string& materialShaderDefines() {
    static const std::string defines = [] {
        std::string out;
        const auto& names = materialNames();
        for (size_t i = 0; i < names.size(); ++i) {
            std::string upper = names[i];
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            out += "#define MATERIAL_" + upper + " " + std::to_string(i) + "\n";
        }
        return out;
    }();
    return defines;
}

}  // namespace dune
