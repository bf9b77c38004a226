#pragma once
// Builds the Bullet shape of one collider at a given world scale.
#include <functional>
#include <vector>

#include "platform/engine/physics/PhysicsEntry.h"

namespace dune {

class MeshRenderer;

class ShapeFactory {
public:
    // Where a MeshCollider without listed vertices takes its triangles from (the object's
    // procedural mesh): three corners per triangle in the object's local space, unscaled.
    using MeshSource = std::function<std::vector<Vec3>(const SceneObject&)>;
    // Returns the source it replaces.
    static MeshSource setMeshSource(MeshSource source);

    // The shape, kept in `keep`; null (with one error line naming the object) when the collider
    // cannot make one. `dynamic` asks for a shape that a moving body may use.
    static btCollisionShape* make(const Collider& c, const Vec3& scale, bool dynamic, ShapeSet& keep);
};

}  // namespace dune
