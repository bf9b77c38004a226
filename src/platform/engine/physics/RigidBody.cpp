#include "platform/engine/physics/RigidBody.h"

#include "platform/engine/core/SceneObject.h"

namespace dune {

// First landing: plain state only; the Bullet world follows.
struct RigidBody::Impl {};

Vec3 RigidBody::velocity() const { return Vec3(0); }
void RigidBody::setVelocity(const Vec3&) {}
Vec3 RigidBody::angularVelocity() const { return Vec3(0); }
void RigidBody::setAngularVelocity(const Vec3&) {}
void RigidBody::addForce(const Vec3&, ForceMode) {}
void RigidBody::addTorque(const Vec3&, ForceMode) {}
void RigidBody::addForceAtPosition(const Vec3&, const Vec3&, ForceMode) {}
void RigidBody::setConstraints(int freezeFlags) { constraints = freezeFlags; }
void RigidBody::setKinematic(bool kinematic) { isKinematic = kinematic; }
void RigidBody::setUseGravity(bool on) { useGravity = on; }
void RigidBody::teleport(const Vec3& position, const Quat& rotation, const Vec3&) {
    gameObject().setPosition(position);
    gameObject().setRotation(rotation);
}
void RigidBody::awake() {}
void RigidBody::onEnable() {}
void RigidBody::onDisable() {}
void RigidBody::onDestroy() {}
void RigidBody::onTransformSet() {}

}  // namespace dune
