#pragma once
// What the physics keeps per body and per collider (internal to the physics code and the
// vehicle package). Every Bullet collision object's user pointer is its PhysicsEntry.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/object/Handles.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"

namespace dune {

class PhysicsWorld;

struct PhysicsEntry {
    enum class Kind {
        Body,
        Collider
    };
    explicit PhysicsEntry(Kind k) : kind(k) {}
    virtual ~PhysicsEntry() = default;
    Kind kind;
    PhysicsWorld* world = nullptr;
    ObjectHandle object;  // the body's or the collider's object
    int layer() const {
        SceneObject* o = object.get();
        return o ? o->layer() : 0;
    }
    static PhysicsEntry* of(const btCollisionObject* o) { return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr; }
};

// Shapes (and triangle data) kept alive for one collision object.
struct ShapeSet {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    btCollisionShape* root = nullptr;
    void clear() {
        root = nullptr;
        shapes.clear();
        meshes.clear();
    }
};

// Feeds a kinematic body the pose of its object, so Bullet derives its velocity.
struct KinematicPose : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct RigidBody::Impl : PhysicsEntry {
    Impl() : PhysicsEntry(Kind::Body) {}
    Handle<RigidBody> owner;
    std::unique_ptr<btRigidBody> body;
    KinematicPose kinematicPose;
    ShapeSet shapes;
    std::vector<Handle<Collider>> parts;  // the collider of each compound child, in child order
    bool inWorld = false;
    bool shapeDirty = false;
    bool kinematicInWorld = false;                                                    // the kinematic flag the body was added with
    RigidBody::Applied applied{};                                                     // the fields as last applied
    btVector3 comLocal{0, 0, 0};                                                      // centre of mass in the object's frame
    btTransform prev = btTransform::getIdentity(), cur = btTransform::getIdentity();  // body poses, for drawing
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};                                // velocities before the last step
    btVector3 velocityAt(const btVector3& worldPoint) const {
        return preLinear + preAngular.cross(worldPoint - body->getCenterOfMassPosition());
    }
    Collider* part(int index) const;
};

struct Collider::Impl : PhysicsEntry {
    Impl() : PhysicsEntry(Kind::Collider) {}
    Handle<Collider> owner;
    Handle<RigidBody> body;                  // set while this collider is part of a body's shape
    std::unique_ptr<btCollisionObject> own;  // its own object: a static collider or a trigger
    ShapeSet shapes;
    bool followsBody = false;  // a trigger riding on a body: moved after every step
    bool inWorld = false;
};

inline Collider* RigidBody::Impl::part(int index) const {
    if (index >= 0 && index < static_cast<int>(parts.size()))
        if (Collider* c = parts[index].get()) return c;
    for (auto& h : parts)
        if (Collider* c = h.get()) return c;
    return nullptr;
}

// Conversions between our maths and Bullet's.
inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform poseOf(const SceneObject& o) { return btTransform(toBt(o.rotation()), toBt(o.position())); }
// The object's scale as seen in the world (lengths of its world axes).
inline Vec3 lossyScale(const SceneObject& o) {
    Mat4 m = o.worldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

}  // namespace dune
