#pragma once
// Components carry the behaviour of scene objects. Every hook is optional; a hook that is not
// overridden costs nothing after its first call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "platform/engine/base/Assert.h"
#include "platform/engine/object/ComponentCast.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/base/Types.h"

namespace dune {

class Engine;
class World;
class SceneObject;
class Collider;
struct ComponentType;
class PreferenceStore;

// A contact reported to onCollisionEnter.
struct Collision {
    ObjectHandle other;              // the object that was hit
    Handle<Collider> otherCollider;  // its collider (empty for a wheel's ray hit on a plain object)
    Vec3 relativeVelocity{0};        // velocity of the other body relative to this one at the contact
    Vec3 point{0};
    Vec3 normal{0};
    SceneObject* gameObject() const;
};

enum Hook : unsigned {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookGui = 1u << 3,
    kHookAll = 0xffu,
};

class Component {
public:
    Component() = default;
    Component(const Component& other);  // copies the component's data; never its engine state
    Component& operator=(const Component&) = delete;
    virtual ~Component();
    // Components live in the engine's pools (ComponentPool.h); the virtual destructor hands the
    // most derived size back here.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Components aligned beyond 16 bytes come from the general heap.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    // Lifecycle hooks, called by the engine in its frame order. The base versions of the
    // per-frame hooks tell the engine that the class does not use them (it then stops calling
    // them), so an override never calls Component's own version.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() { hooks_ &= ~kHookFixedUpdate; }
    virtual void update() { hooks_ &= ~kHookUpdate; }
    virtual void lateUpdate() { hooks_ &= ~kHookLateUpdate; }
    virtual void onGUI() { hooks_ &= ~kHookGui; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onMouseDown() {}
    // The object's transform was set from outside the simulation (teleport).
    virtual void onTransformSet() {}
    // Whether this component wants onTransformSet (rigid bodies do).
    virtual bool listensToTransform() const { return false; }
    // Where the class's fixedUpdate runs within a physics step: lower orders first, and components
    // of one order in the order they started, whatever the order of the scene's objects. A class
    // that reads what another writes on the same step declares a higher order than the writer.
    virtual int fixedStepOrder() const { return 0; }

    SceneObject& gameObject() const { return *object_; }
    SceneObject* object() const { return object_; }
    // The world its object lives in: what the engine's own parts reach the engine through.
    World& world() const;
    // The engine, for the game's code above the engine's parts (defined with the engine's runtime).
    Engine& engine() const;
    Handle<Component> handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool wantsHook(Hook h) const { return (hooks_ & h) != 0; }
    // Started, enabled on an active object and not destroyed: the frame's hooks reach it.
    bool runs() const { return liveEnabled_ && started_ && !destroyed_; }
    // Destroyed: its object is gone or going at the end of this frame.
    bool isDestroyed() const { return destroyed_; }

    // The registered type (name, fields, commands); null for unregistered classes.
    const ComponentType* type() const { return type_; }
    std::string typeName() const;

    // A one-shot action after `seconds` of game time; dropped when this component dies.
    void invoke(float seconds, std::function<void()> action);
    // Shortcuts to the running engine.
    PreferenceStore& prefs() const;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    Handle<Component> handle_;
    const ComponentType* type_ = nullptr;
    uint8_t hooks_ = kHookAll;  // hooks it may override (cleared on the first call of one it does not)
    uint8_t listed_ = 0;        // the engine's hook lists this component is in
    uint8_t hot_ = 0;           // hooks_ while it runs(), else 0: the one byte the frame tests
    void syncHot() { hot_ = runs() ? hooks_ : 0; }
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool liveEnabled_ = false;  // last reported onEnable/onDisable state
    bool destroyed_ = false;
};

// The handle of a component, typed by the class it is reached as: handleTo(rigidBody) is a
// Handle<RigidBody>, handleTo(*this) a handle of the calling class.
template <class T>
Handle<T> handleTo(const T& component) {
    static_assert(std::is_base_of_v<Component, T>, "handleTo types component handles");
    return Handle<T>(component.handle().bits_);
}

// A component handle narrowed to class T. A live target that is not a T is a fault of the
// caller: it stops a checked build and yields an empty handle in a release one. A handle
// whose target is gone narrows to an empty one.
template <class T>
Handle<T> handleCast(Handle<Component> handle) {
    Component* c = handle.get();
    if (!c) return {};
    const bool isT = componentAs<T>(c) != nullptr;
    DUNE_ASSERT(isT, "handleCast: the component " + c->typeName() + " is not of the class asked for");
    return isT ? Handle<T>(handle.bits_) : Handle<T>{};
}

}  // namespace dune
