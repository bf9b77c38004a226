/*
 * Takes each frame's draw items, compares them with what was recorded for the same renderer a
 * frame earlier, and bakes those that have held still into shared world-space vertex buffers.
 * Joining or leaving only edits a group's member list and marks it dirty; update then rebuilds the
 * dirty groups, deletes the emptied ones and refills the list that batches() hands out. A GL
 * context must be current during update, clear and destruction, since they create or delete GL
 * objects.
 */
#include "platform/engine/render/StaticBatches.h"

#include <algorithm>
#include <cmath>

namespace dune {

namespace {
// A merged vertex: position, normal, uv, shade, colour, track width (world space).
constexpr int kFloats = 3 + 3 + 2 + 3 + 4 + 1;
}  // namespace

StaticBatches::~StaticBatches() { clear(); }

void StaticBatches::clear() {
    for (auto& [key, g] : groups_) {
        if (g.gpu.vbo) glDeleteBuffers(1, &g.gpu.vbo);
        if (g.gpu.vao) glDeleteVertexArrays(1, &g.gpu.vao);
    }
    groups_.clear();
    tracked_.clear();
    list_.clear();
    castersChanged_ = true;
}

bool StaticBatches::sameLook(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.castShadows == b.castShadows && a.closed == b.closed && a.instance.model == b.instance.model &&
           a.instance.color == b.instance.color && a.instance.trackWidth == b.instance.trackWidth;
}

void StaticBatches::leave(Tracked& t) {
    if (!t.batched) return;
    t.batched = false;
    auto it = groups_.find(t.key);
    if (it == groups_.end()) return;
    auto& m = it->second.members;
    // Drops the renderer from the group but leaves the old vertices in the buffer until the
    // rebuild later in the same update.
    m.erase(std::remove(m.begin(), m.end(), t.item.renderer), m.end());
    it->second.dirty = true;
}

void StaticBatches::update(const std::vector<DrawItem>& items, std::vector<const DrawItem*>& moving) {
    ++frame_;
    moving.clear();
    for (const DrawItem& item : items) {
        auto [it, fresh] = tracked_.try_emplace(item.renderer);
        Tracked& t = it->second;
        // The comparison is exact, so the smallest drift in the matrix counts as movement. A
        // second item for the same renderer within one frame finds seen already equal to frame_
        // and also counts as a change, which resets the wait.
        const bool same = !fresh && t.seen + 1 == frame_ && sameLook(t.item, item);
        t.seen = frame_;
        if (!same) {
            leave(t);
            t.item = item;
            t.still = 0;
        } else if (!t.batched && ++t.still >= kSettleFrames) {
            const Vec3 c = Vec3(item.instance.model * Vec4(item.mesh->center, 1));
            // Floor keeps cells equal in size across zero: with 80 m cells, x = 100 gives 1 and x
            // = -10 gives -1, where truncation would put -10 in cell 0. Only the mesh centre picks
            // the cell, so vertices may reach beyond it.
            t.key = {item.material, item.castShadows, item.closed, static_cast<int>(std::floor(c.x / kCell)), static_cast<int>(std::floor(c.z / kCell))};
            Group& g = groups_[t.key];
            g.members.push_back(item.renderer);
            g.dirty = true;
            t.batched = true;
        }
        // These point into the caller's items, so that vector must stay unchanged while moving is
        // in use.
        if (!t.batched) moving.push_back(&item);
    }
    // Whatever was not drawn this frame (hidden, deactivated, destroyed) leaves its batch.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen != frame_) {
            // This must come before the erase: rebuild looks up each member with tracked_.at,
            // which throws for a missing renderer.
            leave(it->second);
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
    bool changed = false;
    for (auto it = groups_.begin(); it != groups_.end();) {
        Group& g = it->second;
        if (g.dirty) {
            changed = true;
            if (it->first.cast) castersChanged_ = true;
            rebuild(g);
        }
        if (g.members.empty()) {
            if (g.gpu.vbo) glDeleteBuffers(1, &g.gpu.vbo);
            if (g.gpu.vao) glDeleteVertexArrays(1, &g.gpu.vao);
            it = groups_.erase(it);
        } else {
            ++it;
        }
    }
    // The list holds pointers into the map's nodes, which stay put when it rehashes, so a refill
    // is needed only when a group was built or erased.
    if (changed) {
        list_.clear();
        for (auto& [key, g] : groups_) list_.push_back(&g.gpu);
    }
}

void StaticBatches::rebuild(Group& g) {
    g.dirty = false;
    if (g.members.empty()) return;
    auto& v = scratch_;
    v.clear();
    // The box starts inside out, so the first vertex sets both corners.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshRenderer* r : g.members) {
        const DrawItem& item = tracked_.at(r).item;
        g.gpu.material = item.material;
        g.gpu.castShadows = item.castShadows;
        g.gpu.closed = item.closed;
        const Mat4& model = item.instance.model;
        const glm::mat3& nm = item.instance.normalMat;
        const Vec4& c = item.instance.color;
        for (const MeshVertex& mv : item.mesh->vertices) {
            Vec3 p = Vec3(model * Vec4(mv.position, 1));
            Vec3 n = nm * mv.normal;
            float len = glm::length(n);
            // A zero normal stays zero instead of becoming NaN.
            if (len > 0) n /= len;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, mv.uv.x, mv.uv.y, mv.shade.x, mv.shade.y, mv.shade.z, c.r, c.g, c.b, c.a,
                               item.instance.trackWidth});
        }
    }
    // Each vertex is 16 floats, so 96 floats make 6 vertices.
    g.gpu.vertexCount = static_cast<GLsizei>(v.size() / kFloats);
    g.gpu.lo = lo;
    g.gpu.hi = hi;
    g.gpu.center = (lo + hi) * 0.5f;
    g.gpu.radius = glm::length(hi - lo) * 0.5f;
    if (!g.gpu.vao) {
        glGenVertexArrays(1, &g.gpu.vao);
        glGenBuffers(1, &g.gpu.vbo);
        glBindVertexArray(g.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.gpu.vbo);
        const GLsizei stride = kFloats * sizeof(float);
        const int sizes[6] = {3, 3, 2, 3, 4, 1};
        size_t offset = 0;
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
            offset += static_cast<size_t>(sizes[a]);
        }
        // The model and normal matrices (6 to 12) stay off: the vertices are in world space.
        glBindVertexArray(0);
    }
    // The buffer is bound again because a vertex array does not restore this binding. The
    // attribute pointers refer to the buffer's name, so they survive new contents of another size.
    glBindBuffer(GL_ARRAY_BUFFER, g.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
}

}  // namespace dune
