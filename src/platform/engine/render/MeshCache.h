#pragma once
// GPU copies of the procedural meshes, shared by every renderer that builds the same one.
#include <memory>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/engine/core/Types.h"

namespace dune {

class MeshRenderer;

struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei vertexCount = 0;
    Vec3 center{0};      // bounding sphere in mesh space, for culling
    float radius = 0;
    ~GpuMesh();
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
