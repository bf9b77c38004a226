#pragma once
// The physics of a running engine: one Bullet dynamics world, stepped at the engine's fixed
// rate. After every step one dispatcher walks the contact manifolds (and the contacts that
// vehicles report for their wheels) and calls onCollisionEnter / onTriggerEnter on the
// components of the objects involved; game code never runs inside Bullet.
// A body's contacts go to the components of the body's object; a static collider's to its own
// object's; the hooks reach components that run (enabled, active in the hierarchy, started).
// Collision::other is the object of the collider that was touched. Layers are read live from
// the objects; the matrix applies from the next step.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/base/Types.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btVector3;

namespace dune {

class World;
class Collider;
class RigidBody;
class LayerMatrix;
class ContactDispatcher;
class BodyRegistry;

struct RaycastHit {
    ObjectHandle object;  // the object of the collider that was hit
    Handle<Collider> collider;
    Handle<RigidBody> body;  // empty for static colliders
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

// A touch that no manifold shows: a wheel's ray resting on a body. `self` is the body doing
// the touching (the car), `other` what it touches.
struct ExternalContact {
    const btCollisionObject* self = nullptr;
    const btCollisionObject* other = nullptr;
    int otherPart = -1;  // child index of a compound, -1 when unknown
    Vec3 point{0};
    Vec3 normal{0};  // pointing toward `self`
};

class ContactSource {
public:
    virtual ~ContactSource() = default;
    // Called after every step; appends the touches of this step.
    virtual void collectContacts(std::vector<ExternalContact>& out) = 0;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(World& engine);
    ~PhysicsWorld() override;

    // The engine's physics, created on first use.
    static PhysicsWorld& of(World& engine);

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The collision matrix over named layers (all pairs collide unless turned off).
    void setLayerCollision(int layerA, int layerB, bool collide);
    void setLayerCollision(std::string_view layerA, std::string_view layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // The layers that `layer` collides with, a bit per layer (all bits: every layer).
    uint32_t layerMask(int layer) const;

    // Closest hit along a ray; triggers are skipped unless asked for. layerMask: bit per layer.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 unsigned layerMask = ~0u, bool hitTriggers = false);
    // Closest hit of a sphere of `radius` moved along a ray: `hit.distance` is how far its centre
    // got before it touched, `hit.point` where it touched. Triggers are skipped, and so is
    // everything of `ignore` (an object and its children: the body a camera follows, say).
    bool sphereCast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance, RaycastHit& hit,
                    const SceneObject* ignore = nullptr, unsigned layerMask = ~0u);
    // A touch along a ray (from a screen point): calls onMouseDown on the components of the hit
    // collider's object. Returns the object touched, or null.
    SceneObject* touch(const Vec3& origin, const Vec3& direction, float maxDistance = 5000);
    // The world ray through a screen point (pixels, origin top left) for a camera's matrices.
    static void screenRay(const Mat4& view, const Mat4& projection, const Vec2& screenPoint, const Vec2& screenSize,
                          Vec3& origin, Vec3& direction);

    // Vehicles report their wheels' touches here.
    void addContactSource(ContactSource* source);
    void removeContactSource(ContactSource* source);

    // The Bullet world of the current scene (each scene gets a fresh one: hold no reference across loads).
    btDiscreteDynamicsWorld& bullet();
    BodyRegistry& bodies() { return *bodies_; }
    World& engine() { return engine_; }
    // Brings bodies whose shape changed up to date (before a step or a query).
    void flushPending();
    // A collision object is leaving the world: its pairs are forgotten.
    void forgetContacts(const btCollisionObject* object);
    long stepCount() const { return steps_; }

    // EngineSystem
    void fixedStep(World& engine, float dt) override;
    void afterFixedSteps(World& engine, float alpha) override;
    void sceneUnloading(World& engine) override;

    struct Bullet;  // the Bullet objects

private:
    struct Pools;
    void freshBullet(const btVector3& gravity);
    World& engine_;
    std::unique_ptr<Pools> pools_;  // before bt_: it outlives every world made from it
    std::unique_ptr<Bullet> bt_;
    std::unique_ptr<LayerMatrix> layers_;
    std::unique_ptr<BodyRegistry> bodies_;
    std::unique_ptr<ContactDispatcher> contacts_;
    std::vector<ContactSource*> sources_;
    long steps_ = 0;
};

}  // namespace dune
