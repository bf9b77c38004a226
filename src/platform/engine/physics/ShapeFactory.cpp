/*
 * Turns a collider's fields and world scale into a Bullet shape, trying one collider kind after
 * another. The scale is baked into the dimensions or points. The ShapeSet passed in owns what is
 * built, and callers get plain pointers into it. Mesh colliders without vertices of their own ask
 * one process-wide source, which must be set before such a shape is made.
 */
#include "platform/engine/physics/ShapeFactory.h"

#include <algorithm>

#include "platform/engine/base/Log.h"

namespace dune {
namespace {
ShapeFactory::MeshSource& meshSource() {
    static ShapeFactory::MeshSource source;
    return source;
}

// The returned pointer stays good while the set grows, since the vector moves the unique_ptrs and
// not the shapes.
btCollisionShape* keepShape(ShapeSet& keep, std::unique_ptr<btCollisionShape> s) {
    keep.shapes.push_back(std::move(s));
    return keep.shapes.back().get();
}

std::vector<Vec3> meshPoints(const MeshCollider& m) {
    if (!m.vertices.empty()) return m.vertices;
    if (meshSource()) return meshSource()(m.gameObject());
    return {};
}
}  // namespace

ShapeFactory::MeshSource ShapeFactory::setMeshSource(MeshSource source) {
    MeshSource previous = std::move(meshSource());
    meshSource() = std::move(source);
    return previous;
}

btCollisionShape* ShapeFactory::make(const Collider& c, const Vec3& scale, bool dynamic, ShapeSet& keep) {
    const float maxScale = std::max({scale.x, scale.y, scale.z});
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // Bullet takes half extents; the floor keeps a flat box from having no thickness: size (2,
        // 0, 4) at scale 1 gives (1, 0.001, 2).
        Vec3 half = glm::max(box->size * scale * 0.5f, Vec3(0.001f));
        return keepShape(keep, std::make_unique<btBoxShape>(toBt(half)));
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        return keepShape(keep, std::make_unique<btSphereShape>(std::max(0.001f, sphere->radius * maxScale)));
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        int axis = std::clamp(cap->direction, 0, 2);
        float along = scale[axis];
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = std::max(0.001f, cap->radius * across);
        // Bullet's capsule height leaves out the round ends: height 2 and radius 0.5 at scale 1
        // give 1, and a height below the diameter gives 0, a ball.
        float h = std::max(0.0f, cap->height * along - 2 * r);
        if (axis == 0) return keepShape(keep, std::make_unique<btCapsuleShapeX>(r, h));
        if (axis == 2) return keepShape(keep, std::make_unique<btCapsuleShapeZ>(r, h));
        return keepShape(keep, std::make_unique<btCapsuleShape>(r, h));
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        std::vector<Vec3> pts = meshPoints(*mesh);
        if (pts.size() < 3) {
            Log::error("MeshCollider on \"" + c.gameObject().path() + "\" has no vertices and its object has no mesh");
            return nullptr;
        }
        if (mesh->convex || dynamic) {
            if (!mesh->convex)
                Log::error("MeshCollider on \"" + c.gameObject().path() +
                           "\" is a triangle mesh on a moving body; using its convex hull");
            auto hull = std::make_unique<btConvexHullShape>();
            for (auto& p : pts) hull->addPoint(toBt(p * scale), false);
            // The points went in without updating the bounds, so these are computed once here.
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            return keepShape(keep, std::move(hull));
        }
        if (pts.size() % 3 != 0) {
            Log::error("MeshCollider on \"" + c.gameObject().path() + "\": " + std::to_string(pts.size()) +
                       " vertices is not a whole number of triangles");
            return nullptr;
        }
        auto tris = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < pts.size(); i += 3)
            tris->addTriangle(toBt(pts[i] * scale), toBt(pts[i + 1] * scale), toBt(pts[i + 2] * scale), false);
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        // The shape only refers to the triangle data, so the set has to keep both alive.
        keep.meshes.push_back(std::move(tris));
        return keepShape(keep, std::move(shape));
    }
    Log::error("collider on \"" + c.gameObject().path() + "\" has no shape of a known kind");
    return nullptr;
}

}  // namespace dune
