/*
 * Builds each distinct mesh once, uploads it and hands out a pointer that the cache goes on
 * owning. get sets up the per-vertex attributes 0 to 3 in the mesh's vertex array and enables 4 to
 * 12 as per-instance ones; bindInstances then points those at a buffer of MeshInstance records, so
 * it has to run before an instanced draw.
 */
#include "platform/engine/render/MeshCache.h"

#include <cstddef>

#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ProceduralMesh.h"

namespace dune {

GpuMesh::~GpuMesh() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

// The offset is in bytes, so several batches can share one buffer. Attributes 0 to 3 keep reading
// the mesh's own buffer, since GL records the buffer for each attribute when its pointer is set.
// The vertex array stays bound for the draw.
void GpuMesh::bindInstances(GLuint buffer, size_t offset) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(MeshInstance);
    auto at = [&](size_t field) { return reinterpret_cast<void*>(offset + field); };
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, trackWidth)));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normalMat) + c * sizeof(glm::vec3)));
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
    m->closed = isClosedMeshKind(r.mesh);
    // The bounds start inside out so that the first vertex sets both. Corners (-1, -1, -1) and (1,
    // 1, 1) give centre 0 and radius about 1.73, half the box's diagonal. A mesh without vertices
    // skips this step.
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
    // A divisor of 1 advances these attributes once per instance: 4 is colour, 5 track width, 6 to
    // 9 the model matrix's columns and 10 to 12 the normal matrix's.
    for (GLuint a = 4; a <= 12; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    // Moved only now, after the upload and the bounds have read the vertices.
    m->vertices = std::move(data.vertices);
    const GpuMesh* raw = m.get();
    meshes_[key] = std::move(m);
    return raw;
}

}  // namespace dune
