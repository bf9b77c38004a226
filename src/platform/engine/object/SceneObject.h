#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/ComponentCast.h"
#include "platform/engine/object/Handles.h"
#include "platform/engine/base/Types.h"

namespace dune {

class Component;
struct ComponentType;
class Engine;
class World;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *host_; }
    // The engine this object lives in, for the game's code above the engine's parts (defined with
    // the engine's runtime, which alone knows the world is the engine).
    Engine& engine() const;
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& layerName() const;

    // Activation. Templates are never active in the hierarchy.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isTemplate() const { return isTemplate_; }
    bool isDestroyed() const { return destroyed_; }
    // The template this object was copied from by spawn (empty for objects of the scene data).
    ObjectHandle spawnedFrom() const { return spawnedFrom_; }

    // Hierarchy. Children are owned by the scene, listed here in order.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Keeps the world pose when keepWorld is set, else keeps the local one.
    void setParent(SceneObject* parent, bool keepWorld = true);
    SceneObject* findChild(std::string_view name) const;      // direct child by name
    SceneObject* findPath(std::string_view slashPath) const;  // "A/B/C" below this object
    std::string path() const;                                 // "Root/Child/This"

    // Transform: local values relative to the parent; world values derived from them. The world
    // matrix and rotation are kept until this object's or an ancestor's transform or parent
    // changes: a frame asks for them many times (physics, cameras, the renderer, the autopilot)
    // and most objects do not move.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Mat4 worldMatrix() const;
    Mat4 localMatrix() const;
    // Changes whenever the world transform is worked out anew (after this object's or an
    // ancestor's transform or parent changed): what is derived from it can be kept until then.
    uint64_t worldVersion() const {
        if (worldStale_) refreshWorld();
        return worldVersion_;
    }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Physics writes simulated poses through here so that bodies are not teleported back.
    void setWorldPoseFromSimulation(const Vec3& p, const Quat& q);

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // `type`: the component's registered type, where the caller has it (else it is looked up).
    Component* attach(std::unique_ptr<Component> component, const ComponentType* type = nullptr);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    void refreshActiveInHierarchy();
    void notifyTransformSet();
    // The local transform or the parent changed: this object's and its descendants' world
    // values are worked out again when next asked for.
    void worldChanged();
    void refreshWorld() const;

    World* host_;  // the world this object lives in
    ObjectHandle handle_;
    ObjectHandle spawnedFrom_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyed_ = false;
    bool hasTransformListeners_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    // Invariant: an object whose world values are stale has stale descendants too.
    mutable bool worldStale_ = true;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable uint64_t worldVersion_ = 0;
};

}  // namespace dune
