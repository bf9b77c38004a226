#include "platform/engine/render/MeshCache.h"

#include <cstddef>

#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

GpuMesh::~GpuMesh() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

const GpuMesh* MeshCache::get(const MeshRenderer& r) {
    std::string key = meshCacheKey(r);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second.get();
    if (!isMeshKind(r.mesh)) {
        meshes_[key] = nullptr;  // remembered, so an unknown kind costs nothing per frame
        return nullptr;
    }
    MeshData data = buildProceduralMesh(r);
    auto m = std::make_unique<GpuMesh>();
    m->vertexCount = static_cast<GLsizei>(data.vertices.size());
    Vec3 lo(1e30f), hi(-1e30f);
    for (auto& v : data.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    if (!data.vertices.empty()) {
        m->center = (lo + hi) * 0.5f;
        m->radius = glm::length(hi - lo) * 0.5f;
    }
    glGenVertexArrays(1, &m->vao);
    glGenBuffers(1, &m->vbo);
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, shade)));
    glBindVertexArray(0);
    const GpuMesh* raw = m.get();
    meshes_[key] = std::move(m);
    return raw;
}

}  // namespace dune
