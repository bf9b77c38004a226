#pragma once
// Builds the low-poly meshes a MeshRenderer names: flat-shaded triangle lists with per-vertex
// shade (windows on the car body, hubs on wheels) and texture coordinates in metres for the
// patterned looks (track stripes, finish checker, ground tiles).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

namespace dune {

class MeshRenderer;
class MeshBuilder;

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    Vec3 shade{1};  // multiplies the material colour
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // three per triangle
    size_t triangleCount() const { return vertices.size() / 3; }
};

// A mesh kind the game adds (a car shell): builds the renderer's mesh from its parameters.
using MeshKindBuilder = std::function<void(MeshBuilder&, const MeshRenderer&)>;
void registerMeshKind(const std::string& kind, MeshKindBuilder build);

// Every mesh kind's name: the engine's own, then the registered ones.
const std::vector<std::string>& meshKinds();
bool isMeshKind(const std::string& kind);
// Whether the kind is a closed solid, every face turned outward: seen from outside, its faces
// turned away from the eye lie behind its others and need not be drawn. Planes are open, and a
// kind the game adds counts as open.
bool isClosedMeshKind(const std::string& kind);

// The mesh for a renderer's kind and parameters; empty for an unknown kind.
MeshData buildProceduralMesh(const MeshRenderer& r);
// A key that is equal for renderers that build the same mesh (for sharing GPU buffers).
std::string meshCacheKey(const MeshRenderer& r);

}  // namespace dune
