#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/engine/object/World.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/physics/BodyRegistry.h"
#include "platform/engine/physics/ContactDispatcher.h"
#include "platform/engine/physics/LayerMatrix.h"
#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/RayRefine.h"

namespace dune {
namespace {

// Broadphase pairs pass the usual group test, then the layer matrix. A trigger riding on a
// body never pairs with that body.
struct LayerFilter : btOverlapFilterCallback {
    const LayerMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        PhysicsEntry* e0 = PhysicsEntry::of(static_cast<const btCollisionObject*>(p0->m_clientObject));
        PhysicsEntry* e1 = PhysicsEntry::of(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!e0 || !e1) return true;
        if (ridesOn(e0, e1) || ridesOn(e1, e0)) return false;
        return matrix->collide(e0->layer(), e1->layer());
    }
    static bool ridesOn(PhysicsEntry* trigger, PhysicsEntry* body) {
        if (trigger->kind != PhysicsEntry::Kind::Collider || body->kind != PhysicsEntry::Kind::Body) return false;
        auto* c = static_cast<Collider::Impl*>(trigger);
        if (!c->followsBody) return false;
        SceneObject* o = c->object.get();
        RigidBody* rb = o ? o->getComponentInParent<RigidBody>() : nullptr;
        return rb && rb->impl == body;
    }
};

// The layer matrix again at the narrowphase, so a change applies to pairs already found.
struct LayerDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    const LayerMatrix* matrix = nullptr;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!btCollisionDispatcher::needsCollision(a, b)) return false;
        PhysicsEntry* e0 = PhysicsEntry::of(a);
        PhysicsEntry* e1 = PhysicsEntry::of(b);
        return !e0 || !e1 || matrix->collide(e0->layer(), e1->layer());
    }
};

struct RayFilter : ExactRayCallback {
    RayFilter(const btVector3& from, const btVector3& to, unsigned mask, bool triggers)
        : ExactRayCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    unsigned layerMask;
    bool hitTriggers;
    bool wants(const btCollisionObject* o) const override {
        if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        PhysicsEntry* e = PhysicsEntry::of(o);
        int layer = e ? e->layer() : 0;
        return layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u);
    }
};

// A swept sphere's closest hit, skipping triggers, layers outside the mask and one object's tree.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    SweepFilter(const btVector3& from, const btVector3& to, unsigned mask, const SceneObject* skip)
        : ClosestConvexResultCallback(from, to), layerMask(mask), ignore(skip) {}
    unsigned layerMask;
    const SceneObject* ignore;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        PhysicsEntry* e = PhysicsEntry::of(o);
        if (!e) return true;
        int layer = e->layer();
        if (layer >= 0 && layer < 32 && !((layerMask >> layer) & 1u)) return false;
        for (const SceneObject* s = e->object.get(); s && ignore; s = s->parent())
            if (s == ignore) return false;
        return true;
    }
};

}  // namespace

// The collision configuration holds the pools that contact manifolds and collision algorithms
// are taken from, written through once when made. It keeps no state of a world: every world of
// this physics takes from the same pools, and gives everything back when it goes. A course
// keeps a few dozen manifolds at a time; past a pool's size Bullet takes more from the heap, so
// the size changes only what making the pools costs (Bullet's own 4,096 each are megabytes).
struct PhysicsWorld::Pools {
    static btDefaultCollisionConstructionInfo sizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{sizes()};
};

struct PhysicsWorld::Bullet {
    explicit Bullet(btCollisionConfiguration& config) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {}
    LayerFilter filter;  // first: it outlives the world that calls it
    LayerDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
};

PhysicsWorld::PhysicsWorld(World& engine)
    : engine_(engine), pools_(std::make_unique<Pools>()), layers_(std::make_unique<LayerMatrix>()) {
    freshBullet(btVector3(0, -9.81f, 0));
    contacts_ = std::make_unique<ContactDispatcher>();
}

// A new Bullet world: every scene starts from the same solver and broadphase state, so the
// same inputs give the same run after a restart too.
void PhysicsWorld::freshBullet(const btVector3& gravity) {
    bodies_.reset();
    bt_.reset();  // the old world gives its manifolds and algorithms back to the pools first
    bt_ = std::make_unique<Bullet>(pools_->config);
    bt_->filter.matrix = layers_.get();
    bt_->dispatcher.matrix = layers_.get();
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(gravity);
    // Only moving objects get their bounding boxes refreshed on a step: static colliders sleep,
    // and one that is moved by hand is refreshed there and then.
    bt_->world.setForceUpdateAllAabbs(false);
    bodies_ = std::make_unique<BodyRegistry>(*this, bt_->world);
    bodies_->setGravity(gravity);
}

PhysicsWorld::~PhysicsWorld() {
    // Vehicles and other actions belong to their components; the world only lets go of them.
    for (int i = bt_->world.getNumConstraints() - 1; i >= 0; --i) bt_->world.removeConstraint(bt_->world.getConstraint(i));
    bodies_.reset();
    contacts_.reset();
}

PhysicsWorld& PhysicsWorld::of(World& engine) {
    if (auto* w = engine.system<PhysicsWorld>()) return *w;
    return *engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return bt_->world; }

Vec3 PhysicsWorld::gravity() const { return toVec(bt_->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
    bt_->world.setGravity(toBt(g));
    bodies_->setGravity(toBt(g));
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    // Pairs already in the broadphase are held back by the dispatcher's test from the next step.
    layers_->set(a, b, collide);
}

void PhysicsWorld::setLayerCollision(std::string_view a, std::string_view b, bool collide) {
    setLayerCollision(Layers::nameToLayer(a), Layers::nameToLayer(b), collide);
}

bool PhysicsWorld::layersCollide(int a, int b) const { return layers_->collide(a, b); }
uint32_t PhysicsWorld::layerMask(int layer) const { return layers_->mask(layer); }

void PhysicsWorld::addContactSource(ContactSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void PhysicsWorld::removeContactSource(ContactSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }

void PhysicsWorld::flushPending() { bodies_->flush(); }

void PhysicsWorld::forgetContacts(const btCollisionObject* o) {
    if (contacts_) contacts_->forget(o);
}

void PhysicsWorld::fixedStep(World&, float dt) {
    bodies_->flush();
    bodies_->beforeStep(dt);
    // One step of exactly dt: the engine already keeps the fixed-rate accumulator.
    bt_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    bodies_->afterStep();
    contacts_->afterStep(bt_->world, sources_);
}

void PhysicsWorld::afterFixedSteps(World&, float alpha) { bodies_->interpolate(alpha); }

void PhysicsWorld::sceneUnloading(World& engine) {
    bodies_->removeAll();
    contacts_->clear();
    // At the engine's end no scene follows: the world is emptied, not rebuilt.
    if (!engine.closing()) freshBullet(bt_->world.getGravity());
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, unsigned layerMask,
                           bool hitTriggers) {
    flushPending();
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0) return false;
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * maxDistance);
    RayFilter cb(from, to, layerMask, hitTriggers);
    bt_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit = {};
    PhysicsEntry* e = PhysicsEntry::of(cb.m_collisionObject);
    if (!e) return false;
    if (e->kind == PhysicsEntry::Kind::Body) {
        auto* b = static_cast<RigidBody::Impl*>(e);
        hit.body = b->owner;
        Collider* c = b->part(cb.part);
        hit.collider = c ? handleTo(*c) : Handle<Collider>{};
        hit.object = c ? c->gameObject().handle() : b->object;
    } else {
        auto* c = static_cast<Collider::Impl*>(e);
        hit.collider = c->owner;
        hit.object = c->object;
    }
    hit.point = toVec(cb.m_hitPointWorld);
    hit.normal = toVec(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance, RaycastHit& hit,
                              const SceneObject* ignore, unsigned layerMask) {
    flushPending();
    float len = glm::length(direction);
    if (len <= 0 || maxDistance <= 0 || radius <= 0) return false;
    const Vec3 end = origin + direction / len * maxDistance;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin)), to(btQuaternion::getIdentity(), toBt(end));
    SweepFilter cb(from.getOrigin(), to.getOrigin(), layerMask, ignore);
    bt_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    hit = {};
    if (PhysicsEntry* e = PhysicsEntry::of(cb.m_hitCollisionObject)) {
        hit.object = e->object;
        if (e->kind == PhysicsEntry::Kind::Body)
            hit.body = static_cast<RigidBody::Impl*>(e)->owner;
        else
            hit.collider = static_cast<Collider::Impl*>(e)->owner;
    }
    hit.point = toVec(cb.m_hitPointWorld);
    hit.normal = toVec(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

SceneObject* PhysicsWorld::touch(const Vec3& origin, const Vec3& direction, float maxDistance) {
    RaycastHit hit;
    if (!raycast(origin, direction, maxDistance, hit, ~0u, true)) return nullptr;
    SceneObject* o = hit.object.get();
    if (!o || !o->activeInHierarchy()) return nullptr;
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->runs()) c->onMouseDown();
    }
    return hit.object.get();
}

void PhysicsWorld::screenRay(const Mat4& view, const Mat4& projection, const Vec2& p, const Vec2& size, Vec3& origin,
                             Vec3& direction) {
    float x = 2 * p.x / std::max(1.0f, size.x) - 1;
    float y = 1 - 2 * p.y / std::max(1.0f, size.y);
    Mat4 inv = glm::inverse(projection * view);
    Vec4 a = inv * Vec4(x, y, -1, 1);
    Vec4 b = inv * Vec4(x, y, 1, 1);
    Vec3 na = Vec3(a) / a.w, nb = Vec3(b) / b.w;
    origin = na;
    direction = glm::normalize(nb - na);
}

}  // namespace dune
