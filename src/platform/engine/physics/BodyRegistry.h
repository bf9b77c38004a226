#pragma once
// Keeps the Bullet side of every live RigidBody and Collider: builds bodies from the colliders
// on their object and its children, static objects for colliders without a body, trigger
// objects, and moves poses between the scene and the simulation.
#include <memory>
#include <vector>

#include "platform/engine/physics/PhysicsEntry.h"

namespace dune {

class BodyRegistry {
public:
    BodyRegistry(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet);
    ~BodyRegistry();

    void enableBody(RigidBody& rb);
    void disableBody(RigidBody& rb);
    void destroyBody(RigidBody& rb);
    void applySettings(RigidBody& rb);     // mass, kinematic, gravity, damping, constraints
    void bodyTransformSet(RigidBody& rb);  // teleport from the object's pose

    void enableCollider(Collider& c);
    void disableCollider(Collider& c);
    void destroyCollider(Collider& c);
    void colliderTransformSet(Collider& c);

    void setGravity(const btVector3& g);
    void flush();                   // rebuilds bodies whose colliders changed
    void beforeStep(float dt);      // kinematic poses in, velocities noted
    void afterStep();               // poses noted for drawing, riding triggers moved
    void interpolate(float alpha);  // drawn poses out to the objects
    void removeAll();               // the scene is going away

private:
    RigidBody* bodyFor(const Collider& c) const;  // the live body this collider belongs to
    void buildShape(RigidBody& rb);
    void addToWorld(RigidBody::Impl& impl, bool kinematic);
    void removeFromWorld(RigidBody::Impl& impl);
    void addOwnObject(Collider& c);
    void removeOwnObject(Collider::Impl& impl);
    void writePose(RigidBody::Impl& impl, const btTransform& bodyPose);
    btTransform bodyPoseFromObject(const RigidBody::Impl& impl, const SceneObject& o) const;

    PhysicsWorld& world_;
    btDiscreteDynamicsWorld& bullet_;
    btVector3 gravity_{0, -9.81f, 0};
    std::vector<std::unique_ptr<RigidBody::Impl>> bodies_;  // in creation order: steps stay deterministic
    std::vector<std::unique_ptr<Collider::Impl>> colliders_;
    std::vector<RigidBody::Impl*> dirty_;
    std::vector<Collider::Impl*> followers_;  // in the world and riding on a body: moved after each step
};

}  // namespace dune
