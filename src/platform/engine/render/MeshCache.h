#pragma once
// GPU copies of the procedural meshes, shared by every renderer that builds the same one.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/render/Gl.h"

#include "platform/engine/base/Types.h"
#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

class MeshRenderer;

// What one drawn copy of a mesh carries besides its vertices (the mesh program's per-instance
// attributes, in this order).
struct MeshInstance {
    Mat4 model{1};
    glm::mat3 normalMat{1};
    Vec4 color{1};
    float trackWidth = 0;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei vertexCount = 0;
    Vec3 center{0};  // bounding sphere in mesh space, for culling
    float radius = 0;
    bool closed = false;               // a closed solid (isClosedMeshKind)
    std::vector<MeshVertex> vertices;  // kept for merging still copies into batches
    ~GpuMesh();
    // Points the instance attributes at `count` MeshInstances in `buffer` from byte `offset`.
    void bindInstances(GLuint buffer, size_t offset) const;
};

class MeshCache {
public:
    // The renderer's mesh (built and uploaded on first use); null for an unknown kind.
    const GpuMesh* get(const MeshRenderer& r);
    size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
};

}  // namespace dune
