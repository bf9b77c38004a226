#pragma once
// The looks a MeshRenderer's `material` names. This list is their one source: the names scene
// data uses, the index the renderer keeps per draw, and the shader's MATERIAL_<NAME> constants
// (shaderDefines) the mesh shader tests MATERIAL against all come from it.
#include <string>
#include <vector>

namespace dune {

// clang-format off
#define DUNE_MATERIALS(X)                                                                          \
    X(Plain, "plain") X(Track, "track") X(Checker, "checker") X(Ground, "ground") X(Metal, "metal") \
    X(Glass, "glass") X(Rubber, "rubber") X(Emissive, "emissive") X(Paint, "paint")
// clang-format on

enum class Material : int {
#define DUNE_MATERIAL_ENUM(id, name) id,
    DUNE_MATERIALS(DUNE_MATERIAL_ENUM)
#undef DUNE_MATERIAL_ENUM
};

namespace materials {
#define DUNE_MATERIAL_ONE(id, name) +1
inline constexpr int kCount = 0 DUNE_MATERIALS(DUNE_MATERIAL_ONE);
#undef DUNE_MATERIAL_ONE
inline constexpr int index(Material m) { return static_cast<int>(m); }
}  // namespace materials

// "plain", "track", "checker", "ground", "metal", "glass", "rubber", "emissive", "paint".
const std::vector<std::string>& materialNames();
bool isMaterial(const std::string& name);
// The shader's index of a material; 0 ("plain") for an unknown name.
int materialIndex(const std::string& name);
// "#define MATERIAL_PLAIN 0\n#define MATERIAL_TRACK 1\n..." for the mesh shader's source.
const std::string& materialShaderDefines();

// How a material's surface takes the sun's highlight, and whether it glows.
struct MaterialFinish {
    float specular = 0.08f;  // the highlight's strength
    int shininess = 16;      // its sharpness, the power of the cosine: 8, 16, 48, 64 or 96
    bool emissive = false;   // shows its own colour, lit by nothing
};
// A material's finish; the plain one's for an index out of the list.
const MaterialFinish& materialFinish(int index);
// Whether a material draws a pattern over its surface (the track's kerbs and dashes, the
// checker's squares, the ground's mottling). Each of those has a mesh program of its own; the
// others look alike but for their finish and share one program, told the finish per draw.
bool materialHasPattern(int index);

}  // namespace dune
