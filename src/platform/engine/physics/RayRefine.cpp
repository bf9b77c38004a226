/*
 * Finds exact ray hits on boxes while Bullet is still choosing candidates, and leaves other shapes
 * to Bullet's own ray test. Both routes compare against the same closest hit fraction, so the
 * nearest hit wins whatever order objects arrive in.
 */
#include "platform/engine/physics/RayRefine.h"

#include <algorithm>
#include <cmath>

namespace dune {
namespace {

// The entry fraction and face normal of the segment from -> to on a box, or false.
bool slab(const btTransform& boxPose, const btVector3& half, const btVector3& from, const btVector3& to, btScalar& fraction,
          btVector3& normal) {
    // In the box's own frame its faces are axis-aligned, so each axis can be clipped separately.
    // Fractions along the segment are the same in both frames.
    const btTransform inv = boxPose.inverse();
    const btVector3 a = inv * from, b = inv * to, d = b - a;
    btScalar tEnter = 0, tExit = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The latest entry over the three axes is the real one. From x = -5 to 5 with half extent
        // 1, t0 is 0.4 and t1 is 0.6, and the normal is -x. An entry at or before 0 never sets
        // axis.
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    if (axis < 0) return false;  // starting inside the box is no hit (Bullet agrees)
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = tEnter;
    normal = boxPose.getBasis() * n;
    return true;
}

}  // namespace

// Returning false ends the work on this object: it was filtered out, or its boxes were already
// tested here.
bool ExactRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!wants(o)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    auto* self = const_cast<ExactRayCallback*>(this);  // Bullet asks through a const hook; the result is ours to keep
    auto tryBox = [&](const btBoxShape* box, const btTransform& pose, int index) {
        btScalar f;
        btVector3 n;
        if (slab(pose, box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, f, n) && f < self->m_closestHitFraction) {
            self->m_closestHitFraction = f;
            self->m_collisionObject = o;
            self->m_hitNormalWorld = n;
            self->m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, f);
            self->part = index;
        }
    };
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        tryBox(static_cast<const btBoxShape*>(shape), o->getWorldTransform(), -1);
        return false;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        bool others = false;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            if (child->getShapeType() == BOX_SHAPE_PROXYTYPE)
                tryBox(static_cast<const btBoxShape*>(child), o->getWorldTransform() * compound->getChildTransform(i), i);
            else
                others = true;
        }
        // With other child shapes present Bullet tests the whole compound, boxes included; its
        // results must still beat the fraction found here.
        return others;
    }
    return true;
}

btScalar ExactRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    // A tie keeps the earlier hit, so part stays in step with the stored object and normal.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
}

}  // namespace dune
