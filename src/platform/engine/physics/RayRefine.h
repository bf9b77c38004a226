#pragma once
// Ray tests that hit boxes exactly. Bullet's convex raycasts iterate to a tolerance that grows
// with the shape's size: on a long road piece they miss or drift enough to unsettle a car's
// suspension. Boxes (alone or as compound children) are tested here with the slab method;
// other shapes go through Bullet as usual, and the closest hit of either wins.
#include <btBulletDynamicsCommon.h>

namespace dune {

class ExactRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    ExactRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    int part = -1;  // compound child index of the hit, -1 if none

    // Which objects the ray may hit at all.
    virtual bool wants(const btCollisionObject* object) const = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

}  // namespace dune
