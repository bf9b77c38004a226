#pragma once
// What the parts of the engine see of the running engine: the scene's objects and components,
// time, input, the platform settings, events, outside services, the other systems and the
// preference store. Scene objects, components, scene data and the subsystems reach the engine
// through this; the frame loop that drives them (runtime/Engine), the one World there is, sits
// above them all and fills in the object lifecycle.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/base/Assert.h"
#include "platform/engine/base/Services.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/object/AppState.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/ComponentIndex.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/object/Events.h"
#include "platform/engine/object/InputState.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/object/Time.h"

namespace dune {

class PreferenceStore;
class Scene;
class DeferredContent;

class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Scenes ---
    // Requests a load at the end of this frame. An unknown name logs one error line and the
    // current scene keeps running.
    virtual void loadScene(const std::string& name) = 0;

    // --- Objects ---
    // A new object in the hierarchy (under parent, or a root). It wakes when the scene starts,
    // or at once when created while the scene is running and it is active.
    virtual SceneObject* createObject(std::string name, SceneObject* parent = nullptr) = 0;
    // A template root: outside the hierarchy, never active, copied by spawn.
    virtual SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr) = 0;
    // Wakes a freshly built object subtree now if the scene is running (for code that
    // builds objects and components by hand during play).
    virtual void activateNew(SceneObject& root) = 0;
    // A copy of a template (or of any object) at a world position and rotation.
    virtual SceneObject* spawn(const SceneObject& original, const Vec3& position, const Quat& rotation) = 0;
    // Destroys the object (and its children) at the end of the frame, or after `delay` game seconds.
    virtual void destroy(SceneObject* object, float delay = 0) = 0;

    // Leaves the contents of `object` to be built the first time it is active in the hierarchy
    // (at once when the scene starts with it active), by `content`.
    virtual void deferContents(SceneObject& object, std::unique_ptr<DeferredContent> content) = 0;
    // The scene that objects are created in now: the one being built during a load, else the
    // running one.
    virtual const Scene& sceneInProgress() const = 0;

    virtual SceneObject* findWithTag(std::string_view tag) const = 0;
    virtual std::vector<SceneObject*> findAllWithTag(std::string_view tag) const = 0;
    // Live components of a type, active or not, in creation order; templates excluded.
    template <class T>
    T* findComponent(bool activeOnly = false) const {
        const auto& lists = index_.listsOf<T>();
        if (lists.size() == 1) {
            for (const auto& e : *lists.front())
                if (wanted(*e.component, activeOnly)) return as<T>(e.component);
            return nullptr;
        }
        // Several classes are a T: the first wanted one of each list, then the earliest of those.
        const ComponentIndex::Entry* best = nullptr;
        for (const auto* list : lists)
            for (const auto& e : *list)
                if (wanted(*e.component, activeOnly)) {
                    if (!best || e.order < best->order) best = &e;
                    break;
                }
        return best ? as<T>(best->component) : nullptr;
    }
    // The first of them (in creation order) that `pred` takes, without building the list:
    // for code that looks one up on every step.
    template <class T, class Pred>
    T* findComponentWhere(Pred pred, bool activeOnly = false) const {
        const auto& lists = index_.listsOf<T>();
        const ComponentIndex::Entry* best = nullptr;
        for (const auto* list : lists)
            for (const auto& e : *list) {
                if (best && e.order >= best->order) break;  // each list is in creation order
                if (wanted(*e.component, activeOnly) && pred(*as<T>(e.component))) {
                    best = &e;
                    break;
                }
            }
        return best ? as<T>(best->component) : nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool activeOnly = false) const {
        std::vector<T*> out;
        const auto& lists = index_.listsOf<T>();
        if (lists.size() == 1) {
            for (const auto& e : *lists.front())
                if (wanted(*e.component, activeOnly)) out.push_back(as<T>(e.component));
            return out;
        }
        std::vector<ComponentIndex::Entry> merged;
        for (const auto* list : lists)
            for (const auto& e : *list)
                if (wanted(*e.component, activeOnly)) merged.push_back(e);
        std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        out.reserve(merged.size());
        for (const auto& e : merged) out.push_back(as<T>(e.component));
        return out;
    }
    const std::vector<Component*>& liveComponents() const { return live_; }

    // --- Time, input, platform settings, events, outside services ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Input changes queued by scripts land at the start of the next frame.
    void queueInput(std::function<void(InputState&)> change) { pendingInput_.push_back(std::move(change)); }
    InputState& input() { return input_; }
    AppState& app() { return app_; }
    Events& events() { return events_; }
    Services& services() { return services_; }

    // --- Delayed actions ---
    virtual void invoke(Component& owner, float seconds, std::function<void()> action) = 0;

    // --- Preference store ---
    virtual PreferenceStore& prefs() = 0;

    // --- Systems ---
    template <class T>
    T* addSystem(std::unique_ptr<T> system) {
        DUNE_ASSERT(systemWalks_ == 0, "a system is added while the frame walks the systems");
        DUNE_ASSERT(!closing_, "a system is added while the engine closes");
        T* raw = system.get();
        systems_.push_back({typeid(T), std::move(system)});
        return raw;
    }
    template <class T>
    T* system() const {
        DUNE_ASSERT(systemsUp_, "a system is looked up after the engine closed its systems");
        for (auto& s : systems_)
            if (s.type == typeid(T)) return static_cast<T*>(s.system.get());
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }

    // The table behind the handles of this engine's objects and components.
    SlotTable& handles() { return handles_; }
    const SlotTable& handles() const { return handles_; }

    // --- Internal: used by SceneObject and Component ---
    virtual void componentAttached(Component& c) = 0;
    virtual void objectActivationChanged(SceneObject& root) = 0;
    virtual void componentEnabledChanged(Component& c) = 0;
    bool running() const { return running_; }
    // The engine is being destroyed: no scene follows the one going now.
    bool closing() const { return closing_; }

protected:
    ~World() = default;

    // Runs f on every system; nothing may add a system meanwhile.
    template <class F>
    void forSystems(F f) {
        ++systemWalks_;
        for (auto& s : systems_) f(*s.system);
        --systemWalks_;
    }
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    SlotTable handles_;     // first: it outlives every object and component of this engine
    bool running_ = false;  // the current scene has been started
    std::vector<Component*> live_;
    ComponentIndex index_;  // live_ by class
    Time time_;
    InputState input_;
    std::vector<std::function<void(InputState&)>> pendingInput_;
    AppState app_;
    Events events_;
    Services services_;
    std::vector<SystemEntry> systems_;
    int systemWalks_ = 0;    // the frame is walking systems_
    bool closing_ = false;   // the engine is being destroyed
    bool systemsUp_ = true;  // the systems have not been closed yet

private:
    // Only the engine is a World, so Engine::of may take any world for the engine.
    friend class Engine;
    World() = default;

    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    static bool wanted(const Component& c, bool activeOnly) {
        return !c.isDestroyed() && !c.object()->isTemplate() && (!activeOnly || c.object()->activeInHierarchy());
    }
};

}  // namespace dune
