#pragma once
// Wheel rays for a raycast vehicle in a bare Bullet world, as the engine's cars cast them: the
// exact box test (Bullet's own convex cast lets a car sink into thin road slabs), skipping the
// car itself and what takes no contact (triggers).
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/physics/RayRefine.h"

namespace benchwork {

struct RawWheelRays : btVehicleRaycaster {
    btDynamicsWorld& world;
    const btCollisionObject* self;
    RawWheelRays(btDynamicsWorld& w, const btCollisionObject* s) : world(w), self(s) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Skip : dune::ExactRayCallback {
            const btCollisionObject* self;
            Skip(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ExactRayCallback(a, b), self(s) {}
            bool wants(const btCollisionObject* o) const override { return o != self && o->hasContactResponse(); }
        } cb(from, to, self);
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

}  // namespace benchwork
