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
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/Scene.h"
#include "platform/engine/object/SceneSource.h"
#include "platform/engine/object/World.h"

namespace dune {

// The engine's frame loop and scene switches, over the world its parts see (object/World.h).
class Engine final : public World {
public:
    Engine();
    ~Engine();

    // The engine behind a world: the engine is the one World there is.
    static Engine& of(World& world) { return static_cast<Engine&>(world); }

    // --- Scenes ---
    void setSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
    SceneSource* sceneSource() const { return source_.get(); }
    void loadScene(const std::string& name) override;
    // Performs a load at once (between frames): the new scene has woken and started on return.
    bool loadSceneNow(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Builds a scene without starting it and throws it away: checks scene data.
    bool validateScene(const std::string& name, std::string& error);
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }

    // --- Objects ---
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr) override;
    SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr) override;
    void activateNew(SceneObject& root) override;
    SceneObject* spawn(const SceneObject& original, const Vec3& position, const Quat& rotation) override;
    void destroy(SceneObject* object, float delay = 0) override;
    SceneObject* findWithTag(std::string_view tag) const override;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const override;

    // --- Contents built when first active (object/DeferredContent.h) ---
    void deferContents(SceneObject& object, std::unique_ptr<DeferredContent> content) override;
    const Scene& sceneInProgress() const override { return building_ ? *building_ : *scene_; }
    // Builds the waiting contents of `object` now, as its first activation would (what is built
    // stays asleep while the object is inactive). False when they could not be built (the error
    // is logged, as at an activation).
    bool buildContents(SceneObject& object);
    // Builds every content of the running scene that still waits: what a query over the whole
    // scene needs to see what a scene built whole would show. False when one could not be built.
    bool buildAllContents();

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

    // --- Delayed actions ---
    void invoke(Component& owner, float seconds, std::function<void()> action) override;
    size_t pendingDelayedActions() const { return delayed_.size(); }

    // --- Preference store ---
    void setPrefs(std::unique_ptr<PreferenceStore> prefs);
    PreferenceStore& prefs() override;
    bool hasPrefs() const { return prefs_ != nullptr; }
    // Commits what the store holds uncommitted. The frame does this itself after each phase of
    // its handlers and around a scene load.
    void commitPrefs();

    // --- Internal: used by SceneObject and Component ---
    void componentAttached(Component& c) override;
    void objectActivationChanged(SceneObject& root) override;
    void componentEnabledChanged(Component& c) override;

private:
    struct Delayed {
        Handle<Component> owner;  // empty handle: owned by the engine (delayed destroys)
        double due;
        long seq;
        std::function<void()> action;
    };

    bool doLoad(const std::string& name);
    void heldFrame(float realDt);
    void startScene();
    // Builds the contents that wait for their object's activation, of the objects active now.
    void buildActiveContents();
    // Builds the index-th waiting contents of the scene; on a failure throws away what was built.
    bool buildDeferred(Scene& scene, size_t index, std::string& error);
    void logContentError(const Scene& scene, const std::string& object, const std::string& error) const;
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

    std::unique_ptr<Scene> scene_;
    Scene* building_ = nullptr;
    int contentBuilds_ = 0;  // contents of an object are being built: nothing of them wakes yet
    std::shared_ptr<SceneSource> source_;
    std::string pendingScene_;
    bool tearingDown_ = false;  // a whole scene is going; no destroy events for its objects

    std::vector<Component*> pendingStart_;
    static constexpr unsigned kHookKinds = 4;  // update, lateUpdate, fixedUpdate, onGUI (Hook bits 0..3)
    std::vector<Component*> hookLists_[kHookKinds];
    bool hooksDirty_ = false;
    bool fixedOrderDirty_ = false;  // the fixed step's list has newcomers to put in their order
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Delayed> delayed_;
    long delayedSeq_ = 0;
    double fixedAccumulator_ = 0;

    std::unique_ptr<PreferenceStore> prefs_;
    int hookWalks_ = 0;  // the frame is walking a hook list
};

}  // namespace dune
