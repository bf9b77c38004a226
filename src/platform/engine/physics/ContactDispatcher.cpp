/*
 * Turns Bullet's contact manifolds, plus contacts reported by other sources, into one enter event
 * per pair that starts touching. Each step compares the pairs touching now with touching_ from the
 * step before; pairs that are near but not yet touching wait in approaching_ with the velocity
 * first seen. Sides, points and speeds are read into events before any hook is called, and deliver
 * then notifies both objects, as a trigger or as a collision. Both pair lists are kept sorted,
 * since lookups use binary search.
 */
#include "platform/engine/physics/ContactDispatcher.h"

#include <algorithm>

#include "platform/engine/object/Component.h"
#include "platform/engine/physics/PhysicsEntry.h"

namespace dune {
namespace {

constexpr float kTouchDistance = 0.005f;  // a manifold point this close counts as a new touch

ContactDispatcher::Side sideOf(const btCollisionObject* o, int part) {
    ContactDispatcher::Side s;
    PhysicsEntry* e = PhysicsEntry::of(o);
    if (!e) return s;
    // Contacts go to the object that carries the body, while colliderObject names the one carrying
    // the collider that was hit.
    if (e->kind == PhysicsEntry::Kind::Body) {
        auto* b = static_cast<RigidBody::Impl*>(e);
        s.body = b;
        s.receiver = b->object;
        Collider* c = b->part(part);
        s.collider = c ? handleTo(*c) : Handle<Collider>{};
        s.colliderObject = c ? c->gameObject().handle() : b->object;
    } else {
        auto* c = static_cast<Collider::Impl*>(e);
        s.receiver = c->object;
        s.colliderObject = c->object;
        s.collider = c->owner;
        Collider* col = c->owner.get();
        s.trigger = col && col->isTrigger;
    }
    return s;
}

Vec3 velocityAt(const ContactDispatcher::Side& s, const btVector3& p) {
    // Anything without a body counts as standing still.
    return s.body && s.body->body ? toVec(s.body->velocityAt(p)) : Vec3(0);
}

template <class F>
void forEachListener(ObjectHandle h, F&& call) {
    // The handle is resolved at the call, so an object destroyed or deactivated by an earlier hook
    // gets no call here.
    SceneObject* o = h.get();
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // Hooks may add components; walk by index and re-check each one.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->runs()) call(*c);
    }
}

}  // namespace

void ContactDispatcher::afterStep(btDiscreteDynamicsWorld& world, const std::vector<ContactSource*>& sources) {
    // Scratch lists kept from step to step: a step allocates nothing once they have grown.
    std::vector<Key>& now = now_;
    std::vector<Touch>& started = started_;
    std::vector<std::pair<Key, Vec3>>& stillApproaching = stillApproaching_;
    now.clear();
    started.clear();
    stillApproaching.clear();
    // A pair starts touching once, whatever number of manifolds or wheels show it.
    auto startedAlready = [&](const Key& k) {
        return std::any_of(started.begin(), started.end(), [&](const Touch& t) { return key(t.a, t.b) == k; });
    };

    btDispatcher* d = world.getDispatcher();
    const int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        Key k = key(a, b);
        // touching_ still holds the previous step's pairs here; it is swapped only after the
        // loops.
        const bool was = touching(k);
        int best = 0;
        for (int p = 1; p < points; ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()) best = p;
        const btManifoldPoint& pt = m->getContactPoint(best);
        // A new pair must come within 0.005 to count: a gap of 0.02 is an approach, -0.001 a
        // touch. A pair already touching stays so while its manifold has points, so a small gap
        // does not start it again.
        if (!was && pt.getDistance() > kTouchDistance) {
            // The first velocity seen is carried on unchanged, because later ones may already be
            // slowed by the solver.
            if (const Vec3* seen = approaching(k)) {
                stillApproaching.emplace_back(k, *seen);
            } else {
                btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                // Stored as the velocity of the key's b relative to its a.
                Vec3 ofB = velocityAt(sideOf(b, pt.m_index1), mid) - velocityAt(sideOf(a, pt.m_index0), mid);
                stillApproaching.emplace_back(k, a == k.a ? ofB : -ofB);
            }
            continue;
        }
        now.push_back(k);
        if (was || startedAlready(k)) continue;
        btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        started.push_back({a, b, pt.m_index0, pt.m_index1, toVec(mid), toVec(pt.m_normalWorldOnB)});
    }

    external_.clear();
    for (ContactSource* s : sources) s->collectContacts(external_);
    // Sorting and removing repeats makes this the searchable front part; external pairs are
    // appended behind it and looked up one by one, so the front stays in order.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    const size_t fromManifolds = now.size();
    for (const ExternalContact& e : external_) {
        if (!e.self || !e.other) continue;
        Key k = key(e.self, e.other);
        if (std::binary_search(now.begin(), now.begin() + fromManifolds, k) || std::find(now.begin() + fromManifolds, now.end(), k) != now.end())
            continue;
        now.push_back(k);
        if (touching(k)) continue;
        // The source names no part for its own side, so -1 is passed.
        started.push_back({e.self, e.other, -1, e.otherPart, e.point, e.normal});
    }

    // The pairs touching and approaching now, sorted for the next step's look-ups; what the
    // pairs approached with before this step stays for the events below.
    if (now.size() > fromManifolds) std::sort(now.begin(), now.end());
    std::sort(stillApproaching.begin(), stillApproaching.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    touching_.swap(now);
    approaching_.swap(stillApproaching);
    const std::vector<std::pair<Key, Vec3>>& approached = stillApproaching;  // the previous step's
    auto approachedWith = [&](const Key& k) -> const Vec3* {
        auto it = std::lower_bound(approached.begin(), approached.end(), k, [](const auto& e, const Key& x) { return e.first < x; });
        return it != approached.end() && it->first == k ? &it->second : nullptr;
    };
    // Everything is read from Bullet first; the hooks may then change the world freely.
    std::vector<Event>& events = events_;
    events.clear();
    for (const Touch& t : started) {
        Event e{sideOf(t.a, t.partA), sideOf(t.b, t.partB), t.point, t.normalOnB, Vec3(0)};
        btVector3 p = toBt(t.point);
        e.relativeVelocityOfB = velocityAt(e.b, p) - velocityAt(e.a, p);
        // A pair that approached over earlier steps hit with the speed it had before the solver
        // first slowed it; keep whichever is faster.
        const Key k = key(t.a, t.b);
        if (const Vec3* seen = approachedWith(k)) {
            // The stored velocity follows the key's order, so it is negated when the touch lists
            // the pair the other way round.
            Vec3 before = t.a == k.a ? *seen : -*seen;
            // A speed of 6 seen on approach beats 1.5 left after the solver's braking, so
            // listeners are told the 6.
            if (glm::length(before) > glm::length(e.relativeVelocityOfB)) e.relativeVelocityOfB = before;
        }
        events.push_back(e);
    }
    for (const Event& e : events) deliver(e);
}

bool ContactDispatcher::touching(const Key& k) const { return std::binary_search(touching_.begin(), touching_.end(), k); }

const Vec3* ContactDispatcher::approaching(const Key& k) const {
    auto it = std::lower_bound(approaching_.begin(), approaching_.end(), k, [](const auto& e, const Key& x) { return e.first < x; });
    return it != approaching_.end() && it->first == k ? &it->second : nullptr;
}

void ContactDispatcher::deliver(const Event& e) {
    const Side& a = e.a;
    const Side& b = e.b;
    // Two overlapping triggers tell nobody.
    if (a.trigger && b.trigger) return;
    if (a.trigger || b.trigger) {
        const Side& trig = a.trigger ? a : b;
        const Side& other = a.trigger ? b : a;
        // The collider handle is read again for every listener, since a hook before it may have
        // destroyed the collider.
        forEachListener(trig.receiver, [&](Component& c) {
            if (Collider* col = other.collider.get()) c.onTriggerEnter(*col);
        });
        forEachListener(other.receiver, [&](Component& c) {
            if (Collider* col = trig.collider.get()) c.onTriggerEnter(*col);
        });
        return;
    }
    // Velocity and normal are flipped for the second side, so each receiver gets the other's
    // velocity relative to itself and, for Bullet's contacts, a normal pointing towards itself.
    Collision forA{b.colliderObject, b.collider, e.relativeVelocityOfB, e.point, e.normalOnB};
    Collision forB{a.colliderObject, a.collider, -e.relativeVelocityOfB, e.point, -e.normalOnB};
    forEachListener(a.receiver, [&](Component& c) { c.onCollisionEnter(forA); });
    forEachListener(b.receiver, [&](Component& c) { c.onCollisionEnter(forB); });
}

void ContactDispatcher::forget(const btCollisionObject* object) {
    // Erasing keeps the sorted order the searches need. If the object comes back and touches
    // again, that counts as a new touch.
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(), [&](const Key& k) { return k.a == object || k.b == object; }),
                    touching_.end());
}

}  // namespace dune
