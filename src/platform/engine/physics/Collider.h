#pragma once
// Collision shapes. A collider without a RigidBody on it or a parent is static.
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/base/NotCopied.h"

namespace dune {

class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0.8f;
    float restitution = 0.0f;
    Vec3 center{0};  // local offset

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onTransformSet() override;
    bool listensToTransform() const override { return true; }

    struct Impl;  // Bullet state, owned by the physics system; a copy starts without any
    NotCopied<Impl*> impl;

    // The shared fields, listed for the concrete collider type T.
    template <class T, class B>
    static void describeCollider(B& b) {
        b.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .field("friction", static_cast<float T::*>(&Collider::friction))
            .field("restitution", static_cast<float T::*>(&Collider::restitution))
            .field("center", static_cast<Vec3 T::*>(&Collider::center));
    }
};

class BoxCollider : public Collider {
public:
    Vec3 size{1};
    template <class B>
    static void describe(B& b) {
        describeCollider<BoxCollider>(b);
        b.field("size", &BoxCollider::size);
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    template <class B>
    static void describe(B& b) {
        describeCollider<SphereCollider>(b);
        b.field("radius", &SphereCollider::radius);
    }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
    template <class B>
    static void describe(B& b) {
        describeCollider<CapsuleCollider>(b);
        b.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
    }
};

// A convex hull or a static triangle mesh; the vertices come from the object's mesh
// (the MeshRenderer's procedural mesh) unless listed here.
class MeshCollider : public Collider {
public:
    bool convex = false;
    std::vector<Vec3> vertices;  // optional explicit points (convex) / triangle list (static)
    template <class B>
    static void describe(B& b) {
        describeCollider<MeshCollider>(b);
        b.field("convex", &MeshCollider::convex).field("vertices", &MeshCollider::vertices);
    }
};

}  // namespace dune
