#pragma once
// A simulated body (Bullet underneath). Its object's colliders (on it and its children) make its shape.
#include "platform/engine/object/Component.h"
#include "platform/engine/base/NotCopied.h"

class btRigidBody;

namespace dune {

enum class ForceMode {
    Force,
    Impulse,
    VelocityChange,
    Acceleration
};

// Motion constraints, as flags.
enum Freeze : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody : public Component {
public:
    // Wired fields.
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
    int constraints = kFreezeNone;  // Freeze flags
    Vec3 centerOfMass{0};           // local offset (the car lowers it)

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void setConstraints(int freezeFlags);
    void setKinematic(bool kinematic);
    void setUseGravity(bool on);
    // Moves the body (and its object) at once; keeps the velocity given.
    void teleport(const Vec3& position, const Quat& rotation, const Vec3& velocity = Vec3(0));

    void setMass(float kilograms);
    void setCenterOfMass(const Vec3& local);
    // Where the body's centre of mass is now, in the world.
    Vec3 worldCenterOfMass() const;
    bool isFrozen() const { return (constraints & kFreezeAll) == kFreezeAll; }
    // The Bullet body (for the vehicle package); null until the body is in a running scene.
    btRigidBody* bulletBody() const;
    // The body is being simulated now (its object active, the component enabled).
    bool inSimulation() const;
    // Field values as last handed to Bullet; a field changed directly is picked up before the next step.
    struct Applied {
        float mass, drag, angularDrag;
        bool isKinematic, useGravity;
        int constraints;
        Vec3 centerOfMass;
        bool operator==(const Applied&) const = default;
    };
    Applied current() const { return {mass, drag, angularDrag, isKinematic, useGravity, constraints, centerOfMass}; }

    // Engine side, implemented by the physics system.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onTransformSet() override;
    bool listensToTransform() const override { return true; }

    template <class B>
    static void describe(B& b) {
        b.field("mass", &RigidBody::mass)
            .field("isKinematic", &RigidBody::isKinematic)
            .field("useGravity", &RigidBody::useGravity)
            .field("drag", &RigidBody::drag)
            .field("angularDrag", &RigidBody::angularDrag)
            .field("constraints", &RigidBody::constraints)
            .field("centerOfMass", &RigidBody::centerOfMass);
    }

    struct Impl;  // Bullet state, owned by the physics system; a copy starts without any
    NotCopied<Impl*> impl;
};

}  // namespace dune
