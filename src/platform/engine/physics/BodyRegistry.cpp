/*
 * Mirrors scene components into a Bullet world and carries poses both ways. An enabled body
 * gathers the solid colliders below it into one shape, while triggers and colliders with no live
 * body above them get a collision object of their own. Changes to a body's parts only set
 * shapeDirty and queue its record in dirty_; flush then rebuilds it through buildShape. Around a
 * step, beforeStep feeds in changed settings and kinematic poses, afterStep records the results,
 * and interpolate writes blended poses to the objects.
 */
#include "platform/engine/physics/BodyRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/physics/ContactDispatcher.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/ShapeFactory.h"

namespace dune {
namespace {

// The colliders that make up a body: on its object and its children, down to (not into)
// children that carry a body of their own. Triggers are not part of the shape.
void gatherParts(SceneObject& o, SceneObject& root, std::vector<Collider*>& out) {
    // The root is exempt because it carries the body being built. A child whose own body is
    // disabled does not stop the walk, so its colliders join the outer body.
    if (&o != &root)
        if (auto* rb = o.getComponent<RigidBody>(); rb && rb->enabled()) return;
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled() && !col->isTrigger) out.push_back(col);
    for (auto* ch : o.children()) gatherParts(*ch, root, out);
}

// A collider's pose in the world (its object's pose moved by its scaled centre).
btTransform colliderPose(const Collider& c) {
    const SceneObject& o = c.gameObject();
    // The scaled offset turns with the object: centre (1,0,0) at scale 2 with a quarter turn about
    // y lands 2 units along -z.
    Vec3 p = o.position() + o.rotation() * (c.center * lossyScale(o));
    return btTransform(toBt(o.rotation()), toBt(p));
}

template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& v, T* p) {
    v.erase(std::remove_if(v.begin(), v.end(), [p](const std::unique_ptr<T>& u) { return u.get() == p; }), v.end());
}

}  // namespace

BodyRegistry::BodyRegistry(PhysicsWorld& world, btDiscreteDynamicsWorld& bullet) : world_(world), bullet_(bullet) {}

BodyRegistry::~BodyRegistry() { removeAll(); }

// ---------------------------------------------------------------- bodies

void BodyRegistry::enableBody(RigidBody& rb) {
    // The record is kept through disabling, so a body enabled again reuses it. Being on the heap,
    // it does not move when bodies_ grows.
    if (!rb.impl) {
        auto impl = std::make_unique<RigidBody::Impl>();
        impl->world = &world_;
        impl->owner = handleTo(rb);
        impl->object = rb.gameObject().handle();
        rb.impl = impl.get();
        bodies_.push_back(std::move(impl));
    }
    RigidBody::Impl& impl = *rb.impl;
    // The shape comes first: it creates impl.body and sets comLocal, which the pose below needs.
    // For a body enabled again, that pose then replaces the simulated one buildShape kept, so it
    // starts where its object is now.
    buildShape(rb);
    btTransform pose = bodyPoseFromObject(impl, rb.gameObject());
    impl.body->setWorldTransform(pose);
    impl.body->setInterpolationWorldTransform(pose);
    impl.kinematicPose.pose = pose;
    impl.prev = impl.cur = pose;
    // Settings go in before the body does, because Bullet picks the collision group from the
    // static and kinematic flags when a body is added.
    applySettings(rb);
    addToWorld(impl, rb.isKinematic);
}

void BodyRegistry::disableBody(RigidBody& rb) {
    if (!rb.impl) return;
    removeFromWorld(*rb.impl);
    // Its colliders stay parts of it; they do not turn into static ones.
}

void BodyRegistry::destroyBody(RigidBody& rb) {
    if (!rb.impl) return;
    RigidBody::Impl* impl = rb.impl;
    removeFromWorld(*impl);
    // dirty_ and the parts' handles are cleaned while the record still exists; eraseOwned at the
    // end frees it.
    dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), impl), dirty_.end());
    for (auto& h : impl->parts)
        if (Collider* c = h.get(); c && c->impl) c->impl->body = {};
    rb.impl = nullptr;
    eraseOwned(bodies_, impl);
}

// Builds the shape from the colliders found now, keeping the simulated pose if the body already
// exists. A body outside the world is left there; enableBody applies the settings and adds it
// itself.
void BodyRegistry::buildShape(RigidBody& rb) {
    RigidBody::Impl& impl = *rb.impl;
    SceneObject& root = rb.gameObject();
    std::vector<Collider*> parts;
    gatherParts(root, root, parts);

    // A collider that was standing alone (enabled before its body) becomes a part.
    for (Collider* c : parts) {
        // Left in the world, its own object would collide alongside the body's shape. The handle
        // set next is how disableCollider and colliderTransformSet later find the body.
        if (c->impl && c->impl->inWorld) removeOwnObject(*c->impl);
        if (c->impl) c->impl->body = handleTo(rb);
    }

    const bool dynamic = !rb.isKinematic && rb.mass > 0;
    // Saved before it is overwritten, because the current body pose is still expressed at the old
    // centre of mass. Unrotated, a body at y = 5 with the old centre at 1 gives a root at y = 4; a
    // new centre at 2 then puts the body at y = 6.
    const btVector3 oldCom = impl.comLocal;
    impl.comLocal = toBt(rb.centerOfMass);
    btTransform rootPose = poseOf(root);
    if (impl.body) {
        // The simulated pose is the truth; the object's may be an interpolated one.
        rootPose = impl.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -oldCom);
    }
    btTransform comPose(btQuaternion::getIdentity(), impl.comLocal);
    ShapeSet shapes;
    std::vector<Handle<Collider>> handles;
    std::vector<std::pair<btCollisionShape*, btTransform>> children;
    for (Collider* c : parts) {
        btCollisionShape* s = ShapeFactory::make(*c, lossyScale(c->gameObject()), dynamic, shapes);
        // A collider that yields no shape is left out of both lists, so entry i of children and of
        // handles is the same collider.
        if (!s) continue;
        s->setUserPointer(c);
        btTransform local = comPose.inverse() * rootPose.inverse() * colliderPose(*c);
        children.emplace_back(s, local);
        handles.push_back(handleTo(*c));
    }
    // One part sitting at the body's origin needs no compound. The absolute value of w is tested
    // because q and -q are the same rotation. With no parts the size check fails and an empty
    // compound is used, so shapes.root is set either way.
    const bool plain = children.size() == 1 && impl.comLocal.isZero() &&
                       children[0].second.getOrigin().length2() < 1e-12f &&
                       std::abs(children[0].second.getRotation().w()) > 1 - 1e-7f;
    if (plain) {
        shapes.root = children[0].first;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
        for (auto& [s, t] : children) compound->addChildShape(t, s);
        shapes.root = compound.get();
        shapes.shapes.push_back(std::move(compound));
    }

    const bool wasInWorld = impl.inWorld;
    if (wasInWorld) removeFromWorld(impl);
    if (!impl.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.root);
        impl.body = std::make_unique<btRigidBody>(info);
        // User pointers are untyped, so the record is converted to its PhysicsEntry base first;
        // reading it back as a PhysicsEntry is valid only then.
        impl.body->setUserPointer(static_cast<PhysicsEntry*>(&impl));
    } else {
        impl.body->setCollisionShape(shapes.root);
        btTransform pose = rootPose * btTransform(btQuaternion::getIdentity(), impl.comLocal);
        impl.body->setWorldTransform(pose);
        impl.body->setInterpolationWorldTransform(pose);
        // The old pair was expressed at the old centre of mass; blending from it with the new
        // comLocal would shift the drawn object.
        impl.prev = impl.cur = pose;
    }
    // Bullet keeps one surface per body: the first collider's.
    if (!parts.empty()) {
        impl.body->setFriction(parts[0]->friction);
        impl.body->setRestitution(parts[0]->restitution);
    }
    // Must follow setCollisionShape: assigning over the old set gives up the shapes the body was
    // using until then.
    impl.shapes = std::move(shapes);
    impl.parts = std::move(handles);
    // The record may still be queued in dirty_; flush sees the cleared flag and passes over it.
    impl.shapeDirty = false;
    if (wasInWorld) {
        applySettings(rb);
        addToWorld(impl, rb.isKinematic);
    }
}

void BodyRegistry::applySettings(RigidBody& rb) {
    if (!rb.impl || !rb.impl->body) return;
    RigidBody::Impl& impl = *rb.impl;
    if (impl.applied.centerOfMass != rb.centerOfMass && impl.applied.mass > 0 && !impl.shapeDirty) {
        // A new centre of mass moves the shape inside the body: rebuilt before the next step.
        impl.shapeDirty = true;
        dirty_.push_back(&impl);
    }
    // This snapshot is what beforeStep compares with, so fields written directly on the component
    // are noticed at the next step.
    impl.applied = rb.current();
    btRigidBody& b = *impl.body;
    const bool kinematic = rb.isKinematic;
    const bool fixed = !kinematic && rb.mass <= 0;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (fixed) flags |= btCollisionObject::CF_STATIC_OBJECT;
    b.setCollisionFlags(flags);
    // Bullet asks a kinematic body's motion state where it is, and beforeStep refreshes that pose.
    // Other bodies have none; afterStep reads their transform instead.
    b.setMotionState(kinematic ? &impl.kinematicPose : nullptr);
    if (kinematic || fixed) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (impl.shapes.root) impl.shapes.root->calculateLocalInertia(rb.mass, inertia);
        // Bullet reads a zero inertia as a body that cannot turn. The fallback gives a mass of 2
        // an inertia of 0.2 about each axis.
        if (inertia.isZero()) inertia.setValue(rb.mass * 0.1f, rb.mass * 0.1f, rb.mass * 0.1f);
        b.setMassProps(rb.mass, inertia);
    }
    b.setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (rb.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(gravity_);
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // Drag as a rate per second: v shrinks by exp(-drag) each second.
    b.setDamping(1 - std::exp(-std::max(0.0f, rb.drag)), 1 - std::exp(-std::max(0.0f, rb.angularDrag)));
    const int k = rb.constraints;
    // Runs only when position becomes fully frozen: setLinearFactor below leaves a zero factor, so
    // later calls skip this and do not move the body again.
    if ((k & kFreezePosition) == kFreezePosition && (b.getLinearFactor() != btVector3(0, 0, 0))) {
        // Freezing holds the body where the player sees it (the drawn pose may trail the simulated one).
        if (SceneObject* o = impl.object.get()) {
            btTransform seen = bodyPoseFromObject(impl, *o);
            if ((k & kFreezeRotation) != kFreezeRotation) seen.setRotation(b.getWorldTransform().getRotation());
            b.setWorldTransform(seen);
            b.setInterpolationWorldTransform(seen);
            impl.prev = impl.cur = seen;
        }
    }
    btVector3 lin((k & kFreezePositionX) ? 0 : 1, (k & kFreezePositionY) ? 0 : 1, (k & kFreezePositionZ) ? 0 : 1);
    btVector3 ang((k & kFreezeRotationX) ? 0 : 1, (k & kFreezeRotationY) ? 0 : 1, (k & kFreezeRotationZ) ? 0 : 1);
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    // The factors only limit later forces and impulses, so speed already present on a frozen axis
    // is removed here: (3,-2,1) with x frozen becomes (0,-2,1).
    b.setLinearVelocity(b.getLinearVelocity() * lin);
    b.setAngularVelocity(b.getAngularVelocity() * ang);
    b.updateInertiaTensor();
    // A change between moving and kinematic needs a fresh broadphase entry.
    if (impl.inWorld && impl.kinematicInWorld != kinematic) {
        removeFromWorld(impl);
        addToWorld(impl, kinematic);
    }
}

void BodyRegistry::addToWorld(RigidBody::Impl& impl, bool kinematic) {
    if (impl.inWorld || !impl.body) return;
    bullet_.addRigidBody(impl.body.get());
    impl.inWorld = true;
    impl.kinematicInWorld = kinematic;
    // addRigidBody sets the world's gravity on bodies; keep a body's own setting.
    if (impl.body->getFlags() & BT_DISABLE_WORLD_GRAVITY) impl.body->setGravity(btVector3(0, 0, 0));
}

void BodyRegistry::removeFromWorld(RigidBody::Impl& impl) {
    if (!impl.inWorld) return;
    bullet_.removeRigidBody(impl.body.get());
    impl.inWorld = false;
    world_.forgetContacts(impl.body.get());
}

btTransform BodyRegistry::bodyPoseFromObject(const RigidBody::Impl& impl, const SceneObject& o) const {
    // Bullet puts a body's origin at its centre of mass.
    return poseOf(o) * btTransform(btQuaternion::getIdentity(), impl.comLocal);
}

void BodyRegistry::writePose(RigidBody::Impl& impl, const btTransform& bodyPose) {
    SceneObject* o = impl.object.get();
    if (!o) return;
    btTransform objectPose = bodyPose * btTransform(btQuaternion::getIdentity(), -impl.comLocal);
    o->setWorldPoseFromSimulation(toVec(objectPose.getOrigin()), glm::normalize(toQuat(objectPose.getRotation())));
}

void BodyRegistry::bodyTransformSet(RigidBody& rb) {
    if (!rb.impl || !rb.impl->body) return;
    RigidBody::Impl& impl = *rb.impl;
    btTransform pose = bodyPoseFromObject(impl, rb.gameObject());
    impl.body->setWorldTransform(pose);
    impl.body->setInterpolationWorldTransform(pose);
    impl.kinematicPose.pose = pose;
    // Both ends are set so that interpolate does not sweep across the jump. Velocities stay as
    // they were.
    impl.prev = impl.cur = pose;
    impl.body->activate(true);
    if (impl.inWorld) bullet_.updateSingleAabb(impl.body.get());
}

// ---------------------------------------------------------------- colliders

RigidBody* BodyRegistry::bodyFor(const Collider& c) const {
    for (SceneObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void BodyRegistry::enableCollider(Collider& c) {
    if (!c.impl) {
        auto impl = std::make_unique<Collider::Impl>();
        impl->world = &world_;
        impl->owner = handleTo(c);
        impl->object = c.gameObject().handle();
        c.impl = impl.get();
        colliders_.push_back(std::move(impl));
    }
    RigidBody* rb = bodyFor(c);
    // If the body is not built yet, setting the handle is enough, since buildShape will gather the
    // collider.
    if (rb && !c.isTrigger) {
        // Part of a body's shape: the body builds it (now, if it is already built).
        c.impl->body = handleTo(*rb);
        if (rb->impl && rb->impl->body) {
            auto& parts = rb->impl->parts;
            bool known = std::any_of(parts.begin(), parts.end(), [&](const Handle<Collider>& h) { return h.get() == &c; });
            if (!known && !rb->impl->shapeDirty) {
                rb->impl->shapeDirty = true;
                dirty_.push_back(rb->impl);
            }
        }
        return;
    }
    // Triggers land here even under a body. Their body handle stays empty, which makes
    // colliderTransformSet move their own object directly.
    c.impl->body = {};
    c.impl->followsBody = rb != nullptr;
    addOwnObject(c);
}

void BodyRegistry::addOwnObject(Collider& c) {
    Collider::Impl& impl = *c.impl;
    // Taken out first, because the shape it uses is given up on the next line while Bullet would
    // still point to it.
    removeOwnObject(impl);
    impl.shapes.clear();
    impl.shapes.root = ShapeFactory::make(c, lossyScale(c.gameObject()), false, impl.shapes);
    if (!impl.shapes.root) return;
    impl.shapes.root->setUserPointer(&c);
    if (!impl.own) {
        impl.own = std::make_unique<btCollisionObject>();
        impl.own->setUserPointer(static_cast<PhysicsEntry*>(&impl));
    }
    impl.own->setCollisionShape(impl.shapes.root);
    impl.own->setWorldTransform(colliderPose(c));
    impl.own->setFriction(c.friction);
    impl.own->setRestitution(c.restitution);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (impl.followsBody) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    impl.own->setCollisionFlags(flags);
    // A trigger riding on a body moves with it every step; a static collider never moves on its
    // own, so it sleeps and its bounding box is left alone (a move by hand refreshes it).
    impl.own->forceActivationState(impl.followsBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Each mask leaves out the object's own group, so followers do not pair with followers, nor
    // standing objects with standing ones.
    if (impl.followsBody)
        bullet_.addCollisionObject(impl.own.get(), btBroadphaseProxy::KinematicFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter);
    else
        bullet_.addCollisionObject(impl.own.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    impl.inWorld = true;
    if (impl.followsBody) followers_.push_back(&impl);
}

void BodyRegistry::removeOwnObject(Collider::Impl& impl) {
    if (!impl.inWorld) return;
    bullet_.removeCollisionObject(impl.own.get());
    impl.inWorld = false;
    followers_.erase(std::remove(followers_.begin(), followers_.end(), &impl), followers_.end());
    world_.forgetContacts(impl.own.get());
}

void BodyRegistry::disableCollider(Collider& c) {
    if (!c.impl) return;
    removeOwnObject(*c.impl);
    // A standalone collider has no body handle and skips this. The handle is cleared last because
    // it leads to the body to rebuild.
    if (RigidBody* rb = c.impl->body.get(); rb && rb->impl && !rb->impl->shapeDirty) {
        rb->impl->shapeDirty = true;
        dirty_.push_back(rb->impl);
    }
    c.impl->body = {};
}

void BodyRegistry::destroyCollider(Collider& c) {
    if (!c.impl) return;
    // Disabling needs the record, so it comes before the freeing. Shapes used as parts belong to
    // the body's record and stay in the compound until its rebuild.
    disableCollider(c);
    Collider::Impl* impl = c.impl;
    c.impl = nullptr;
    eraseOwned(colliders_, impl);
}

void BodyRegistry::colliderTransformSet(Collider& c) {
    if (!c.impl) return;
    if (RigidBody* rb = c.impl->body.get()) {
        // A part moved against its body: the compound is rebuilt before the next step.
        if (rb->impl && !rb->impl->shapeDirty && &rb->gameObject() != &c.gameObject()) {
            rb->impl->shapeDirty = true;
            dirty_.push_back(rb->impl);
        }
        return;
    }
    if (c.impl->inWorld) {
        c.impl->own->setWorldTransform(colliderPose(c));
        bullet_.updateSingleAabb(c.impl->own.get());
    }
}

// ---------------------------------------------------------------- stepping

void BodyRegistry::setGravity(const btVector3& g) {
    gravity_ = g;
    for (auto& b : bodies_)
        if (b->body && !(b->body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b->body->setGravity(g);
}

void BodyRegistry::flush() {
    if (dirty_.empty()) return;
    // buildShape can queue a body again through applySettings, so the list is moved aside before
    // it is walked.
    auto dirty = std::move(dirty_);
    dirty_.clear();
    for (RigidBody::Impl* impl : dirty) {
        RigidBody* rb = impl->owner.get();
        if (rb && rb->impl == impl && impl->shapeDirty) buildShape(*rb);
    }
}

void BodyRegistry::beforeStep(float) {
    for (auto& up : bodies_) {
        RigidBody::Impl& b = *up;
        if (!b.inWorld) continue;
        // The flush makes a new centre of mass take effect in this same step.
        if (RigidBody* rb = b.owner.get(); rb && !(rb->current() == b.applied)) {
            applySettings(*rb);
            flush();
        }
        if (b.body->isKinematicObject()) {
            if (SceneObject* o = b.object.get()) b.kinematicPose.pose = bodyPoseFromObject(b, *o);
        }
        b.preLinear = b.body->getLinearVelocity();
        b.preAngular = b.body->getAngularVelocity();
    }
}

void BodyRegistry::afterStep() {
    for (auto& up : bodies_) {
        RigidBody::Impl& b = *up;
        if (!b.inWorld || b.body->isStaticOrKinematicObject()) continue;
        b.prev = b.cur;
        b.cur = b.body->getWorldTransform();
    }
    for (Collider::Impl* follower : followers_) {
        Collider::Impl& c = *follower;
        if (Collider* col = c.owner.get()) {
            c.own->setWorldTransform(colliderPose(*col));
            bullet_.updateSingleAabb(c.own.get());
        }
    }
}

void BodyRegistry::interpolate(float alpha) {
    for (auto& up : bodies_) {
        RigidBody::Impl& b = *up;
        if (!b.inWorld || b.body->isStaticOrKinematicObject()) continue;
        // Between the last two simulated poses (right after a step: the earlier one).
        const bool atPrev = alpha <= 1e-6f;
        // At alpha 0.25 a body that went from y = 2 to y = 1 is drawn at 1.75.
        const btQuaternion q = atPrev ? b.prev.getRotation() : b.prev.getRotation().slerp(b.cur.getRotation(), alpha);
        const btVector3 at = atPrev ? b.prev.getOrigin() : b.prev.getOrigin().lerp(b.cur.getOrigin(), alpha);
        // The blended point is the centre of mass; taking off the turned comLocal gives the
        // object's origin, here 0.75 for an unrotated comLocal of (0,1,0).
        if (SceneObject* o = b.object.get())
            o->setWorldPoseFromSimulation(toVec(at - quatRotate(q, b.comLocal)), glm::normalize(toQuat(q)));
    }
}

void BodyRegistry::removeAll() {
    for (auto& b : bodies_) {
        if (b->inWorld) bullet_.removeRigidBody(b->body.get());
        b->inWorld = false;
        // With impl null, later calls to disableBody or destroyBody for this component return at
        // once.
        if (RigidBody* rb = b->owner.get(); rb && rb->impl == b.get()) rb->impl = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->inWorld) bullet_.removeCollisionObject(c->own.get());
        c->inWorld = false;
        if (Collider* col = c->owner.get(); col && col->impl == c.get()) col->impl = nullptr;
    }
    dirty_.clear();
    followers_.clear();
    bodies_.clear();
    colliders_.clear();
}

}  // namespace dune
