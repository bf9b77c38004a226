#pragma once
// After each step: finds the pairs that started touching (manifolds with a point at or inside
// contact, and the contacts vehicles report for their wheels), then calls onCollisionEnter or
// onTriggerEnter on the components involved, outside Bullet. A pair reports once when it
// starts touching and again only after it has come apart.
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/PhysicsWorld.h"

class btDiscreteDynamicsWorld;

namespace dune {

class ContactDispatcher {
public:
    // One side of a contact as the game sees it.
    struct Side {
        ObjectHandle receiver;  // whose components hear about it
        ObjectHandle colliderObject;
        Handle<Collider> collider;
        bool trigger = false;
        const RigidBody::Impl* body = nullptr;  // read only before any hook runs
    };

    void afterStep(btDiscreteDynamicsWorld& world, const std::vector<ContactSource*>& sources);
    void forget(const btCollisionObject* object);
    void clear() {
        touching_.clear();
        approaching_.clear();
    }
    size_t touchingPairs() const { return touching_.size(); }

private:
    struct Key {
        const btCollisionObject* a;
        const btCollisionObject* b;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& o) const { return a != o.a ? std::less<>()(a, o.a) : std::less<>()(b, o.b); }
    };
    struct Touch {
        const btCollisionObject* a;
        const btCollisionObject* b;
        int partA, partB;
        Vec3 point, normalOnB;  // normal points from b toward a
    };
    static Key key(const btCollisionObject* a, const btCollisionObject* b) { return a < b ? Key{a, b} : Key{b, a}; }
    struct Event {
        Side a, b;
        Vec3 point, normalOnB;
        Vec3 relativeVelocityOfB;  // b's velocity relative to a's, at the point, before the step
    };
    static void deliver(const Event& e);
    bool touching(const Key& k) const;
    const Vec3* approaching(const Key& k) const;

    std::vector<Key> touching_;  // sorted
    // Pairs whose manifold exists but that are not touching yet, with the relative velocity
    // (of b against a, at the nearest point) read before the solver first acted on them: the
    // speed a fast body hits with, which the contact step itself no longer shows. Sorted by key.
    std::vector<std::pair<Key, Vec3>> approaching_;
    // Scratch lists of one step, kept to save their allocations.
    std::vector<ExternalContact> external_;
    std::vector<Key> now_;
    std::vector<Touch> started_;
    std::vector<std::pair<Key, Vec3>> stillApproaching_;
    std::vector<Event> events_;
};

}  // namespace dune
