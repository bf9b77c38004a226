/*
 * Passes a component's calls on to the Bullet body held in its impl, with plain fallbacks while
 * there is none. Velocity and force calls act on that body directly and wake it. The setters for
 * mass, gravity, constraints and the like store their field first, then have the BodyRegistry
 * apply it. The lifecycle hooks hand the component to the same registry.
 */
#include "platform/engine/physics/RigidBody.h"

#include "platform/engine/object/World.h"
#include "platform/engine/physics/BodyRegistry.h"
#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace dune {
namespace {
btRigidBody* live(const RigidBody& rb) { return rb.impl ? rb.impl->body.get() : nullptr; }
}  // namespace

btRigidBody* RigidBody::bulletBody() const { return live(*this); }
bool RigidBody::inSimulation() const { return impl && impl->inWorld; }

Vec3 RigidBody::velocity() const {
    btRigidBody* b = live(*this);
    return b ? toVec(b->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(const Vec3& v) {
    if (btRigidBody* b = live(*this)) {
        // Bullet stores the velocity as given, so the factor is multiplied in here: an axis with
        // factor 0 gets no speed.
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    btRigidBody* b = live(*this);
    return b ? toVec(b->getAngularVelocity()) : Vec3(0);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* b = live(*this)) {
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
        b->activate(true);
    }
}

Vec3 RigidBody::worldCenterOfMass() const {
    btRigidBody* b = live(*this);
    // Without a body the centre comes from the object's pose and the local field; the object's
    // scale is not applied.
    return b ? toVec(b->getCenterOfMassPosition()) : gameObject().position() + gameObject().rotation() * centerOfMass;
}

// Without a body, or with a static or kinematic one, the call does nothing and wakes nothing.
// Acceleration is turned into a force by the mass: 2 on a mass of 1000 applies 2000.
void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate(true);
    btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        case ForceMode::Acceleration: b->applyCentralForce(v * mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        // Sets the velocity directly, so mass plays no part; the factor has to be applied by hand,
        // which Bullet's impulse calls do themselves.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
    }
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate(true);
    btVector3 v = toBt(t);
    // Acceleration and velocity change are angular rates: an acceleration is scaled by the inertia.
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        // Bullet keeps the inverse inertia in world axes, so it is inverted back to turn an
        // angular acceleration into a torque.
        case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * v); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
    }
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = live(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate(true);
    // The lever arm runs from the centre of mass in world axes; a push exactly at the centre adds
    // no spin.
    btVector3 rel = toBt(worldPoint) - b->getCenterOfMassPosition();
    btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(v, rel); break;
        case ForceMode::Acceleration: b->applyForce(v * mass, rel); break;
        case ForceMode::Impulse: b->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(v * mass, rel); break;
    }
}

void RigidBody::setConstraints(int freezeFlags) {
    constraints = freezeFlags;
    if (impl) impl->world->bodies().applySettings(*this);
}

void RigidBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (impl) impl->world->bodies().applySettings(*this);
}

void RigidBody::setUseGravity(bool on) {
    useGravity = on;
    if (impl) impl->world->bodies().applySettings(*this);
}

void RigidBody::setMass(float kilograms) {
    mass = kilograms;
    if (impl) impl->world->bodies().applySettings(*this);
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    centerOfMass = local;
    if (impl) {
        impl->world->bodies().applySettings(*this);
        // Flushed here rather than at the next step or query, so pending body changes are done on
        // return.
        impl->world->flushPending();
    }
}

// The given velocity replaces the old one and spin is cleared; without a body only the object
// moves and v is dropped.
void RigidBody::teleport(const Vec3& position, const Quat& rotation, const Vec3& v) {
    gameObject().setPosition(position);
    gameObject().setRotation(rotation);
    if (btRigidBody* b = live(*this)) {
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->activate(true);
    }
}

// Creates the physics system if the engine has none yet.
void RigidBody::awake() { PhysicsWorld::of(world()); }
// Goes through the engine, not impl, which may still be null here.
void RigidBody::onEnable() { PhysicsWorld::of(world()).bodies().enableBody(*this); }
void RigidBody::onDisable() {
    if (impl) impl->world->bodies().disableBody(*this);
}
void RigidBody::onDestroy() {
    if (impl) impl->world->bodies().destroyBody(*this);
}
void RigidBody::onTransformSet() {
    if (impl) impl->world->bodies().bodyTransformSet(*this);
}

}  // namespace dune
