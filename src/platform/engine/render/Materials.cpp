/*
 * Serves the material tables, all keyed by one index: a material's position in DUNE_MATERIALS. The
 * tables are function statics, built on first call, so the references handed out stay valid while
 * the program runs. Reordering the list renumbers names and shader constants together, but the
 * finish table is written by hand and must be reordered with it.
 */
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

// Index 0 also stands for "not found", so "plain" needs its own comparison.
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
            // "glass", sixth in the list, gives "#define MATERIAL_GLASS 5".
            out += "#define MATERIAL_" + upper + " " + std::to_string(i) + "\n";
        }
        return out;
    }();
    return defines;
}

const MaterialFinish& materialFinish(int index) {
    // Rows follow the list's order; a material added without a row gets the default finish.
    static const MaterialFinish finishes[materials::kCount] = {
        {},                 // plain
        {},                 // track
        {},                 // checker
        {},                 // ground
        {0.7f, 48},         // metal
        {1.0f, 96},         // glass
        {0.03f, 8},         // rubber
        {0.08f, 16, true},  // emissive
        {0.5f, 64},         // glossy paint
    };
    return finishes[index >= 0 && index < materials::kCount ? index : 0];
}

bool materialHasPattern(int index) {
    return index == materials::index(Material::Track) || index == materials::index(Material::Checker) ||
           index == materials::index(Material::Ground);
}

}  // namespace dune
