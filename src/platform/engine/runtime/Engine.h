#pragma once
// The engine: owns the loaded scene, runs the frame in its fixed order, keeps time and the
// delayed actions, and hosts the plugged-in systems and services.
//
// The frame: input and UI events (button commands) -> fixed physics steps with their contact
// and trigger callbacks -> update -> due delayed actions -> lateUpdate -> GUI pass -> render
// -> queued destroys -> a pending scene load.
//
// A scene switch (at the end of a frame, or between frames for loadSceneNow): the new scene is
// built first and, if that fails, thrown away with the old one untouched; otherwise
//   1. the old scene's components are torn down (onDisable, onDestroy, children first), while
//      every system they may call into is still loaded;
//   2. its objects and components are freed and its delayed actions dropped;
//   3. the systems unload the scene (physics frees what is left of its world, audio stops its
//      voices, the UI cancels its pointers);
//   4. the new scene wakes and starts, and the systems hear that it is loaded.
// The engine's own end goes the same way: components, then systems.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/object/AppState.h"
#include "platform/engine/base/Assert.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/ComponentIndex.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/object/Events.h"
#include "platform/engine/object/InputState.h"
#include "platform/engine/object/Scene.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/base/Services.h"
#include "platform/engine/object/Time.h"

namespace dune {

class PreferenceStore;

// Where scenes come from: the scene-data loader in the game, hand-built scenes in tests.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool has(const std::string& name) const = 0;
    // Creates the scene's objects through engine.createObject / createTemplate.
    // Returns false with a message naming what was wrong.
    virtual bool build(Engine& engine, const std::string& name, std::string& error) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Scenes ---
    void setSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* sceneSource() const { return source_.get(); }
    // Requests a load at the end of this frame. An unknown name logs one error line and the
    // current scene keeps running.
    void loadScene(const std::string& name);
    // Performs a load at once (between frames): the new scene has woken and started on return.
    bool loadSceneNow(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Builds a scene without starting it and throws it away: checks scene data.
    bool validateScene(const std::string& name, std::string& error);
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }

    // --- Objects ---
    // A new object in the hierarchy (under parent, or a root). It wakes when the scene starts,
    // or at once when created while the scene is running and it is active.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A template root: outside the hierarchy, never active, copied by spawn.
    SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr);
    // Wakes a freshly built object subtree now if the scene is running (for code that
    // builds objects and components by hand during play).
    void activateNew(SceneObject& root);
    // A copy of a template (or of any object) at a world position and rotation.
    SceneObject* spawn(const SceneObject& original, const Vec3& position, const Quat& rotation);
    // Destroys the object (and its children) at the end of the frame, or after `delay` game seconds.
    void destroy(SceneObject* object, float delay = 0);

    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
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

    // --- The frame ---
    // One frame. While app().framesHeld is set, only the systems' GUI pass and drawing run;
    // while app().suspended() nothing runs and no time passes.
    void frame(float realDeltaSeconds);
    // The longest real frame whose game time the physics steps whole at the current game speed
    // (maxSubSteps fixed steps). A frame of the game's own loop is held to it: a longer one would
    // move the run's clock and timers further than the cars, and a slow device would be graded
    // by a clock that runs fast.
    float longestSteppedFrame() const {
        const float game = time_.maxSubSteps * time_.fixedDeltaTime;
        return time_.timeScale > 0 ? game / time_.timeScale : game;
    }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Input changes queued by scripts land at the start of the next frame.
    void queueInput(std::function<void(InputState&)> change) { pendingInput_.push_back(std::move(change)); }
    InputState& input() { return input_; }
    AppState& app() { return app_; }
    Events& events() { return events_; }
    Services& services() { return services_; }

    // --- Delayed actions ---
    void invoke(Component& owner, float seconds, std::function<void()> action);
    size_t pendingDelayedActions() const { return delayed_.size(); }

    // --- Preference store ---
    void setPrefs(std::unique_ptr<PreferenceStore> prefs);
    PreferenceStore& prefs();
    bool hasPrefs() const { return prefs_ != nullptr; }
    // Commits what the store holds uncommitted. The frame does this itself after each phase of
    // its handlers and around a scene load.
    void commitPrefs();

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
    void componentAttached(Component& c);
    void objectActivationChanged(SceneObject& root);
    void componentEnabledChanged(Component& c);
    bool running() const { return running_; }
    // The engine is being destroyed: no scene follows the one going now.
    bool closing() const { return closing_; }

private:
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    static bool wanted(const Component& c, bool activeOnly) {
        return !c.destroyed_ && !c.object_->isTemplate() && (!activeOnly || c.object_->activeInHierarchy());
    }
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
    struct Delayed {
        Handle<Component> owner;  // empty handle: owned by the engine (delayed destroys)
        double due;
        long seq;
        std::function<void()> action;
    };

    bool doLoad(const std::string& name);
    void heldFrame(float realDt);
    void startScene();
    void wake(SceneObject& root);
    void refreshLiveState(Component& c);
    void runPendingStarts();
    void runDelayed();
    void flushDestroyed();
    void enlist(Component& c);
    void compactHookLists();
    void sortFixedStepList();
    template <unsigned H, class Call>
    void runHook(Call call);
    void destroyNow(SceneObject& object, bool report = true);
    void teardownScene(Scene& scene, bool callHooks);
    SceneObject* cloneTree(const SceneObject& src, SceneObject* parent,
                           std::vector<std::pair<const SceneObject*, SceneObject*>>& map);

    SlotTable handles_;  // first: it outlives every object and component of this engine
    std::unique_ptr<Scene> scene_;
    Scene* building_ = nullptr;
    std::shared_ptr<SceneSource> source_;
    std::string pendingScene_;
    bool running_ = false;      // the current scene has been started
    bool tearingDown_ = false;  // a whole scene is going; no destroy events for its objects

    std::vector<Component*> live_;
    ComponentIndex index_;  // live_ by class
    std::vector<Component*> pendingStart_;
    static constexpr unsigned kHookKinds = 4;  // update, lateUpdate, fixedUpdate, onGUI (Hook bits 0..3)
    std::vector<Component*> hookLists_[kHookKinds];
    bool hooksDirty_ = false;
    bool fixedOrderDirty_ = false;  // the fixed step's list has newcomers to put in their order
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Delayed> delayed_;
    long delayedSeq_ = 0;
    double fixedAccumulator_ = 0;

    Time time_;
    InputState input_;
    std::vector<std::function<void(InputState&)>> pendingInput_;
    AppState app_;
    Events events_;
    Services services_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::vector<SystemEntry> systems_;
    int systemWalks_ = 0;    // the frame is walking systems_
    int hookWalks_ = 0;      // the frame is walking a hook list
    bool closing_ = false;   // the engine is being destroyed
    bool systemsUp_ = true;  // the systems have not been closed yet
};

}  // namespace dune
