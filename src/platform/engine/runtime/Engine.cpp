#include "platform/engine/runtime/Engine.h"

#include <algorithm>
#include <bit>

#include <nlohmann/json.hpp>

#include "platform/engine/base/Log.h"
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/prefs/PreferenceStore.h"

namespace dune {
namespace {
constexpr double kDueEpsilon = 1e-5;  // float frame times add up a hair short of whole seconds

}  // namespace

Engine::Engine() : scene_(std::make_unique<Scene>("")) {}

Engine& SceneObject::engine() const { return Engine::of(*host_); }
Engine& Component::engine() const { return Engine::of(object_->world()); }

Engine::~Engine() {
    // Components first, while the systems they hold parts in are still there; then the systems.
    closing_ = true;
    teardownScene(*scene_, false);
    DUNE_ASSERT(live_.empty() && index_.size() == 0, "components outlive their engine's scene");
    forSystems([this](EngineSystem& s) { s.sceneUnloading(*this); });
    systemsUp_ = false;
    systems_.clear();
    // The services may keep tables in the preference file: they go first, the store closes last.
    services_.clear();
    prefs_.reset();
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    Scene& target = building_ ? *building_ : *scene_;
    DUNE_ASSERT(!target.walked(), "an object is created while the object list is walked");
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    target.objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        raw->isTemplate_ = parent->isTemplate_;
        parent->children_.push_back(raw);
    }
    raw->refreshActiveInHierarchy();
    return raw;
}

SceneObject* Engine::createTemplate(std::string name, SceneObject* parent) {
    SceneObject* t = createObject(std::move(name), parent);
    t->isTemplate_ = true;
    t->refreshActiveInHierarchy();
    return t;
}

void Engine::componentAttached(Component& c) {
    DUNE_ASSERT(&c.object_->world() == this, "a component is attached to an object of another engine");
    c.handle_ = Handle<Component>(handles_.add(static_cast<Component*>(&c)));
    if (!c.type_)
        if (auto* t = Registry::global().find(std::type_index(typeid(c)))) c.type_ = t;
    live_.push_back(&c);
    index_.add(c);
    // A component added to a live, active object joins the running scene at once.
    if (running_ && c.object_->activeInHierarchy() && !building_ && !contentBuilds_) refreshLiveState(c);
}

void Engine::activateNew(SceneObject& root) {
    if (running_) wake(root);
}

void Engine::wake(SceneObject& root) {
    if (!root.activeInHierarchy()) return;
    // By index: an awake may add components to its own object.
    for (size_t i = 0; i < root.components_.size(); ++i) refreshLiveState(*root.components_[i]);
    // Children may be appended while waking (a component building its own parts).
    for (size_t i = 0; i < root.children_.size(); ++i) wake(*root.children_[i]);
}

// Brings a component's awake / onEnable / onDisable state in line with its object's activity.
void Engine::refreshLiveState(Component& c) {
    if (c.destroyed_) return;
    bool objectActive = c.object_->activeInHierarchy();
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    bool live = objectActive && c.enabled_ && !c.destroyed_;
    if (live == c.liveEnabled_) return;
    c.liveEnabled_ = live;
    c.syncHot();
    if (live) {
        c.onEnable();
        if (!c.started_)
            pendingStart_.push_back(&c);
        else if (c.runs())
            enlist(c);
    } else {
        hooksDirty_ = true;  // its entries in the hook lists are dropped at the end of the frame
        c.onDisable();
    }
}

void Engine::objectActivationChanged(SceneObject& root) {
    root.refreshActiveInHierarchy();
    if (!running_ || building_ || contentBuilds_) return;
    // Contents that waited for this activation are built first, so that they wake with it.
    if (scene_->hasDeferred() && root.activeInHierarchy()) buildActiveContents();
    // Walk the subtree; activation may cascade through hooks, so re-check every component.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < o->components_.size(); ++i) refreshLiveState(*o->components_[i]);
        for (auto* ch : o->children_) stack.push_back(ch);
    }
}

void Engine::componentEnabledChanged(Component& c) {
    if (running_ && !building_ && !contentBuilds_) refreshLiveState(c);
}

// ---------------------------------------------------------------- contents built when first active

void Engine::deferContents(SceneObject& object, std::unique_ptr<DeferredContent> content) {
    Scene& target = building_ ? *building_ : *scene_;
    target.deferred_.push_back({object.handle(), std::move(content)});
}

void Engine::logContentError(const Scene& scene, const std::string& object, const std::string& error) const {
    Log::error("Scene \"" + scene.name() + "\": the contents of \"" + object + "\" couldn't be built: " + error);
}

bool Engine::buildDeferred(Scene& scene, size_t index, std::string& error) {
    Scene::Deferred waiting = std::move(scene.deferred_[index]);
    scene.deferred_.erase(scene.deferred_.begin() + static_cast<std::ptrdiff_t>(index));
    SceneObject* root = waiting.object.get();
    if (!root || root->destroyed_) return true;
    DUNE_ASSERT(!scene.walked(), "an object's contents are built while the object list is walked");
    auto& objects = scene.objects_;
    const size_t objectsBefore = objects.size(), componentsBefore = root->components_.size(),
                 childrenBefore = root->children_.size();
    ++contentBuilds_;
    const bool ok = waiting.content->build(*this, *root, error);
    --contentBuilds_;
    if (!ok) {
        // Nothing of it has woken: it goes as a scene that failed to load goes.
        for (size_t i = objectsBefore; i < objects.size(); ++i) {
            objects[i]->destroyed_ = true;
            for (auto& c : objects[i]->components_) c->destroyed_ = true;
        }
        for (size_t i = componentsBefore; i < root->components_.size(); ++i) root->components_[i]->destroyed_ = true;
        live_.erase(std::remove_if(live_.begin(), live_.end(), [](Component* c) { return c->destroyed_; }), live_.end());
        index_.purgeDestroyed();
        root->components_.resize(componentsBefore);
        root->children_.resize(childrenBefore);
        objects.resize(objectsBefore);
        return false;
    }
    // The new objects follow their root in the object list, where a scene built whole holds them,
    // so that look-ups by name find what they would have found.
    auto at = std::find_if(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(objectsBefore),
                           [root](const std::unique_ptr<SceneObject>& o) { return o.get() == root; });
    if (at != objects.begin() + static_cast<std::ptrdiff_t>(objectsBefore))
        std::rotate(at + 1, objects.begin() + static_cast<std::ptrdiff_t>(objectsBefore), objects.end());
    return true;
}

void Engine::buildActiveContents() {
    Scene& scene = *scene_;
    for (size_t i = 0; i < scene.deferred_.size();) {
        SceneObject* o = scene.deferred_[i].object.get();
        if (o && !o->destroyed_ && !o->activeInHierarchy()) {
            ++i;
            continue;
        }
        const std::string path = o ? o->path() : std::string();
        std::string error;
        if (!buildDeferred(scene, i, error)) logContentError(scene, path, error);
        i = 0;  // contents may hold objects of their own that wait
    }
}

bool Engine::buildContents(SceneObject& object) {
    Scene& scene = *scene_;
    for (size_t i = 0; i < scene.deferred_.size(); ++i) {
        if (scene.deferred_[i].object.get() != &object) continue;
        std::string error;
        if (!buildDeferred(scene, i, error)) {
            logContentError(scene, object.path(), error);
            return false;
        }
        if (running_ && object.activeInHierarchy()) wake(object);
        return true;
    }
    return true;
}

bool Engine::buildAllContents() {
    bool ok = true;
    while (scene_->hasDeferred()) {
        SceneObject* o = scene_->deferred_.front().object.get();
        if (!o || o->destroyed_) {
            scene_->deferred_.erase(scene_->deferred_.begin());
            continue;
        }
        ok = buildContents(*o) && ok;
    }
    return ok;
}

SceneObject* Engine::cloneTree(const SceneObject& src, SceneObject* parent,
                               std::vector<std::pair<const SceneObject*, SceneObject*>>& map) {
    SceneObject* copy = createObject(src.name_, parent);
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->localPosition_ = src.localPosition_;
    copy->localRotation_ = src.localRotation_;
    copy->localScale_ = src.localScale_;
    map.emplace_back(&src, copy);
    for (auto& c : src.components_) {
        if (!c->type_ || !c->type_->clone) {
            Log::error("spawn: component " + c->typeName() + " on \"" + src.path() + "\" cannot be copied");
            continue;
        }
        auto dup = c->type_->clone(*c);
        dup->type_ = c->type_;
        dup->object_ = copy;
        if (dup->listensToTransform()) copy->hasTransformListeners_ = true;
        Component* raw = dup.get();
        copy->components_.push_back(std::move(dup));
        raw->handle_ = Handle<Component>(handles_.add(raw));
        live_.push_back(raw);
        index_.add(*raw);
    }
    for (auto* ch : src.children_) cloneTree(*ch, copy, map);
    return copy;
}

SceneObject* Engine::spawn(const SceneObject& original, const Vec3& position, const Quat& rotation) {
    std::vector<std::pair<const SceneObject*, SceneObject*>> map;
    Scene* savedBuilding = building_;
    building_ = nullptr;
    SceneObject* copy = cloneTree(original, nullptr, map);
    building_ = savedBuilding;
    copy->spawnedFrom_ = original.isTemplate() ? original.handle() : original.spawnedFrom_;
    copy->localPosition_ = position;
    copy->localRotation_ = glm::normalize(rotation);
    copy->worldChanged();
    // References inside the copied subtree point at the copy's own objects.
    auto remap = [&map](ObjectHandle h) {
        const SceneObject* target = h.get();
        for (auto& [from, to] : map)
            if (from == target) return to->handle();
        return h;
    };
    for (auto& [from, to] : map) {
        for (auto& c : to->components_)
            for (auto& f : c->type_->fields) f.remap(*c, remap);
    }
    copy->refreshActiveInHierarchy();
    if (events_.hasListeners())
        events_.emit({{"event", "spawn"},
                      {"template", original.name()},
                      {"position", codec::vec3Json(position)},
                      {"rotation", codec::vec3Json(eulerDegreesFromQuat(rotation))}});
    if (running_) wake(*copy);
    return copy;
}

void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        ObjectHandle h = object->handle();
        delayed_.push_back({{}, time_.time + delay, delayedSeq_++, [this, h] {
                                if (SceneObject* o = h.get()) destroy(o);
                            }});
        return;
    }
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), object) == destroyQueue_.end())
        destroyQueue_.push_back(object);
}

void Engine::destroyNow(SceneObject& object, bool report) {
    if (object.destroyed_) return;
    // Children first, in reverse, like a stack unwinding.
    for (auto it = object.children_.rbegin(); it != object.children_.rend(); ++it) destroyNow(**it, false);
    object.destroyed_ = true;
    hooksDirty_ = true;
    // By index: an onDestroy may still add a component to the object; it goes with it.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->liveEnabled_) {
            c->liveEnabled_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
        c->syncHot();
    }
    // Observers hear of the object a destroy named, not of each part that went with it, and a
    // scene switch, which takes every object with it, reports none.
    if (report && !tearingDown_ && events_.hasListeners()) events_.emit({{"event", "destroy"}, {"name", object.name()}});
}

void Engine::flushDestroyed() {
    DUNE_ASSERT(hookWalks_ == 0 && systemWalks_ == 0, "destroyed objects are freed in the middle of the frame");
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (SceneObject* o : queue) destroyNow(*o);
    if (hooksDirty_) compactHookLists();  // before anything is freed
    if (queue.empty()) return;
    // Detach destroyed roots from surviving parents, then free everything marked.
    for (SceneObject* o : queue) {
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            o->parent_ = nullptr;
            o->worldChanged();
        }
    }
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](Component* c) { return c->destroyed_; }), live_.end());
    index_.purgeDestroyed();
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
                        pendingStart_.end());
    DUNE_ASSERT(!scene_->walked(), "objects are freed while the object list is walked");
    auto& objs = scene_->objects_;
    objs.erase(std::remove_if(objs.begin(), objs.end(), [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; }),
               objs.end());
}

// ---------------------------------------------------------------- hook lists

// Each per-frame hook walks only the components that use it: a component joins the lists of
// its hooks when it starts (or is enabled again), and leaves them at the end of a frame in which
// it was disabled, destroyed, or found not to override the hook.
void Engine::enlist(Component& c) {
    for (unsigned i = 0; i < kHookKinds; ++i) {
        unsigned bit = 1u << i;
        if ((c.hooks_ & bit) && !(c.listed_ & bit)) {
            c.listed_ |= bit;
            hookLists_[i].push_back(&c);
            if (bit == kHookFixedUpdate) fixedOrderDirty_ = true;
        }
    }
}

// The fixed step's list in the classes' declared order; a stable sort keeps the start order of
// components of one order. Newcomers are appended, so they join it before the next step's walk.
void Engine::sortFixedStepList() {
    DUNE_ASSERT(hookWalks_ == 0, "the fixed step's list is sorted while a hook walks it");
    fixedOrderDirty_ = false;
    auto& list = hookLists_[std::countr_zero(unsigned(kHookFixedUpdate))];
    std::stable_sort(list.begin(), list.end(),
                     [](const Component* a, const Component* b) { return a->fixedStepOrder() < b->fixedStepOrder(); });
}

void Engine::compactHookLists() {
    DUNE_ASSERT(hookWalks_ == 0, "the hook lists are compacted while a hook walks them");
    hooksDirty_ = false;
    for (unsigned i = 0; i < kHookKinds; ++i) {
        unsigned bit = 1u << i;
        auto& list = hookLists_[i];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [bit](Component* c) {
                                      if (!c->destroyed_ && c->liveEnabled_ && (c->hooks_ & bit)) return false;
                                      c->listed_ &= ~bit;
                                      return true;
                                  }),
                   list.end());
    }
}

template <unsigned H, class Call>
void Engine::runHook(Call call) {
    auto& list = hookLists_[std::countr_zero(H)];
    struct Walking {
        int& n;
        explicit Walking(int& w) : n(w) { ++n; }
        ~Walking() { --n; }
    } walking(hookWalks_);
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (!(c->hot_ & H)) {
            hooksDirty_ = true;
            continue;
        }
        call(c);
        if (!(c->hooks_ & H)) {  // the component does not override this hook
            c->hot_ &= ~H;
            hooksDirty_ = true;
        }
    }
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    Scene::Walk walk(*scene_);
    for (auto& o : scene_->objects_)
        if (!o->isTemplate() && !o->destroyed_ && o->activeInHierarchy() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    Scene::Walk walk(*scene_);
    for (auto& o : scene_->objects_)
        if (!o->isTemplate() && !o->destroyed_ && o->activeInHierarchy() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- delayed actions

void Engine::invoke(Component& owner, float seconds, std::function<void()> action) {
    delayed_.push_back({owner.handle(), time_.time + std::max(0.0f, seconds), delayedSeq_++, std::move(action)});
}

void Engine::runDelayed() {
    if (delayed_.empty()) return;
    const double now = time_.time + kDueEpsilon;
    std::vector<Delayed> due;
    auto split = std::stable_partition(delayed_.begin(), delayed_.end(), [now](const Delayed& d) { return d.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(delayed_.end()));
    delayed_.erase(split, delayed_.end());
    std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& d : due) {
        if (d.owner.bits()) {
            Component* c = d.owner.get();
            if (!c || c->destroyed_) continue;  // died with its component
        }
        d.action();
    }
}

// ---------------------------------------------------------------- the frame

void Engine::runPendingStarts() {
    // A start may wake further objects; their starts run in the same pass. Components that are
    // disabled again before their start are queued anew when they are enabled.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (c->started_ || c->destroyed_ || !c->liveEnabled_) continue;
            c->started_ = true;
            c->syncHot();
            c->start();
            if (c->runs()) enlist(*c);
        }
    }
}

void Engine::frame(float realDt) {
    if (app_.suspended()) return;  // in the background: no frame, no game time
    if (app_.framesHeld) {
        heldFrame(realDt);
        return;
    }
    time_.unscaledDeltaTime = realDt;
    time_.deltaTime = realDt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += realDt;
    ++time_.frameCount;

    // Saved progress is committed after each phase of the frame's handlers: a game action is one
    // handler, so its writes reach the disk together, and they go as soon as it has run, not at
    // the end of the frame (a finish comes in a physics step, with the frame's updates and GUI
    // still to run: tens of milliseconds in a phone's browser). This first commit takes what was
    // written between frames (console commands, callbacks).
    commitPrefs();

    // 1. Input and UI events.
    input_.beginFrame();
    auto pending = std::move(pendingInput_);
    pendingInput_.clear();
    for (auto& change : pending) change(input_);
    forSystems([this](EngineSystem& s) { s.processInput(*this); });
    runPendingStarts();
    commitPrefs();

    // 2. Fixed physics steps with their callbacks.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    const float fdt = time_.fixedDeltaTime;
    while (fixedAccumulator_ + kDueEpsilon >= fdt && steps < time_.maxSubSteps) {
        if (fixedOrderDirty_) sortFixedStepList();
        runHook<kHookFixedUpdate>([](Component* c) { c->fixedUpdate(); });
        forSystems([this, fdt](EngineSystem& s) { s.fixedStep(*this, fdt); });
        fixedAccumulator_ -= fdt;
        ++steps;
    }
    if (steps == time_.maxSubSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, fdt);
    float alpha = static_cast<float>(std::clamp(fixedAccumulator_ / fdt, 0.0, 1.0));
    forSystems([this, alpha](EngineSystem& s) { s.afterFixedSteps(*this, alpha); });
    runPendingStarts();
    commitPrefs();

    // 3. Update.
    runHook<kHookUpdate>([](Component* c) { c->update(); });

    // 4. Due delayed actions.
    runDelayed();
    runPendingStarts();
    commitPrefs();

    // 5. Late update (cameras).
    runHook<kHookLateUpdate>([](Component* c) { c->lateUpdate(); });
    commitPrefs();

    // 6. GUI pass (runs headless too; only its drawing is dropped).
    forSystems([this](EngineSystem& s) { s.beginGui(*this); });
    runHook<kHookGui>([](Component* c) { c->onGUI(); });
    forSystems([this](EngineSystem& s) { s.endGui(*this); });

    commitPrefs();  // before the drawing: a browser's write is under way while the frame is drawn

    // 7. Render.
    if (!app_.headless)
        forSystems([this](EngineSystem& s) { s.render(*this); });

    // 8. Destroys (and what their handlers saved), then 9. a pending scene load.
    flushDestroyed();
    commitPrefs();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        doLoad(name);
        commitPrefs();
    }
}

// A full-screen card (an advertisement) covers the game: nothing of the game advances, no input
// reaches it; the GUI pass of the systems and the drawing still run, so the card can be drawn
// and answered over the last picture of the game.
void Engine::heldFrame(float realDt) {
    time_.unscaledDeltaTime = realDt;
    time_.deltaTime = 0;
    time_.realtimeSinceStartup += realDt;
    forSystems([this](EngineSystem& s) { s.beginGui(*this); });
    forSystems([this](EngineSystem& s) { s.endGui(*this); });
    commitPrefs();  // the card's answer may have paid a reward: saved before the drawing
    if (!app_.headless)
        forSystems([this](EngineSystem& s) { s.render(*this); });
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(const std::string& name) {
    if (!source_ || !source_->has(name)) {
        Log::error("Scene \"" + name + "\" couldn't be loaded: there is no scene of that name");
        return;
    }
    if (events_.hasListeners()) events_.emit({{"event", "scene"}, {"name", name}});
    pendingScene_ = name;
}

bool Engine::loadSceneNow(const std::string& name) {
    if (!source_ || !source_->has(name)) {
        Log::error("Scene \"" + name + "\" couldn't be loaded: there is no scene of that name");
        return false;
    }
    if (events_.hasListeners()) events_.emit({{"event", "scene"}, {"name", name}});
    pendingScene_.clear();
    commitPrefs();
    bool loaded = doLoad(name);
    commitPrefs();
    return loaded;
}

void Engine::teardownScene(Scene& scene, bool callHooks) {
    DUNE_ASSERT(hookWalks_ == 0 && systemWalks_ == 0,
                "a scene is switched in the middle of the frame (loadScene defers it to the frame's end)");
    tearingDown_ = true;
    if (callHooks) {
        // By index: an onDestroy may still spawn into the dying scene; those copies go with it.
        for (size_t i = 0; i < scene.objects_.size(); ++i)
            if (!scene.objects_[i]->parent_) destroyNow(*scene.objects_[i]);
    } else {
        Scene::Walk walk(scene);
        for (auto& o : scene.objects_) {
            o->destroyed_ = true;
            for (auto& c : o->components_) {
                c->destroyed_ = true;
                c->syncHot();
            }
        }
    }
    tearingDown_ = false;
    compactHookLists();
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](Component* c) { return c->destroyed_; }), live_.end());
    index_.purgeDestroyed();
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
                        pendingStart_.end());
    DUNE_ASSERT(!scene.walked(), "a scene's objects are freed while its object list is walked");
    scene.objects_.clear();
}

bool Engine::doLoad(const std::string& name) {
    auto next = std::make_unique<Scene>(name);
    const size_t liveBeforeBuild = live_.size();
    building_ = next.get();
    std::string error;
    bool ok = source_->build(*this, name, error);
    building_ = nullptr;
    if (!ok) {
        Log::error("Scene \"" + name + "\" couldn't be loaded: " + error);
        teardownScene(*next, false);
        return false;
    }
    // The old scene's components go first, while the systems they hold parts in are loaded
    // (a car's raycast vehicle still points at its chassis body until the car is destroyed);
    // then the systems unload what is left of the scene. The order is written in Engine.h.
    running_ = false;
    destroyQueue_.clear();
    [[maybe_unused]] const size_t incoming = live_.size() - liveBeforeBuild;
    teardownScene(*scene_, true);
    DUNE_ASSERT(live_.size() == incoming, "components of the old scene outlive the scene switch");
    delayed_.clear();
    fixedAccumulator_ = 0;
    forSystems([this](EngineSystem& s) { s.sceneUnloading(*this); });
    scene_ = std::move(next);
    time_.time = 0;
    startScene();
    forSystems([this](EngineSystem& s) { s.sceneLoaded(*this); });
    if (events_.hasListeners()) events_.emit({{"event", "scene"}, {"loaded", name}});
    return true;
}

bool Engine::validateScene(const std::string& name, std::string& error) {
    if (!source_ || !source_->has(name)) {
        error = "there is no scene of that name";
        return false;
    }
    Scene scratch(name);
    building_ = &scratch;
    bool ok = source_->build(*this, name, error);
    // Contents left for their first activation are checked too, each as that activation builds it.
    while (ok && scratch.hasDeferred()) ok = buildDeferred(scratch, 0, error);
    building_ = nullptr;
    teardownScene(scratch, false);
    return ok;
}

void Engine::startScene() {
    running_ = true;
    {
        Scene::Walk walk(*scene_);
        for (auto& o : scene_->objects_) o->refreshActiveInHierarchy();
    }
    if (scene_->hasDeferred()) buildActiveContents();
    auto roots = scene_->roots();
    for (SceneObject* r : roots) wake(*r);
    runPendingStarts();
}

// ---------------------------------------------------------------- prefs

void Engine::setPrefs(std::unique_ptr<PreferenceStore> prefs) { prefs_ = std::move(prefs); }

void Engine::commitPrefs() {
    if (prefs_) prefs_->commit();
}

PreferenceStore& Engine::prefs() {
    if (!prefs_) prefs_ = PreferenceStore::inMemory();
    return *prefs_;
}

}  // namespace dune
