/*
 * Pins the order in which the engine calls component hooks across scene loads, frames, activation,
 * destruction, scene switches and delayed actions. Scene builder callbacks attach recorders that
 * append to one journal held by the fixture; a test then loads a scene, runs frames and compares
 * the entries, whole or by position. Taking the journal also empties it, so a take just before a
 * frame discards the loading hooks and leaves only that frame's entries to judge.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/runtime/SceneBuilders.h"

using namespace dune;

namespace {

using Journal = std::vector<std::string>;

// Writes every hook it receives into the journal as "id:hook".
struct Recorder : Component {
    Journal* journal = nullptr;
    std::string id;
    // Called after the update entry is written, so hooks the callback triggers directly land right
    // behind "id:update" in the journal.
    std::function<void(Recorder&)> onUpdate;  // extra work in update()
    std::function<void(Recorder&)> onStart;
    // Dereferences the journal pointer unchecked, so it must be set before the first hook arrives;
    // add() sets it inside the scene builder, before loading wakes the component.
    void note(const char* hook) { journal->push_back(id + ":" + hook); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override {
        note("start");
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onGUI() override { note("onGUI"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    Lifecycle() : scenes(std::make_shared<SceneBuilders>()) { engine.setSceneSource(scenes); }

    // The active flag is set before the component is attached, so a recorder added with active =
    // false gets no awake during loading. The id is also the object's name, which findByName() and
    // the destroy event report. The engine owns the result, so the pointer is unusable once the
    // object is destroyed.
    Recorder* add(Engine& e, const std::string& id, bool active = true, SceneObject* parent = nullptr) {
        SceneObject* o = e.createObject(id, parent);
        o->setActive(active);
        auto* r = o->addComponent<Recorder>();
        r->journal = &journal;
        r->id = id;
        return r;
    }
    // The journal entries since `from`, then forgets them.
    Journal take() {
        Journal out = std::move(journal);
        journal.clear();
        return out;
    }
    // Finds the first match only, so with two fixed steps in a frame it gives the earlier one. An
    // absent entry gives -1, which the tests use to state that a hook did not run.
    static long indexOf(const Journal& j, const std::string& entry) {
        auto it = std::find(j.begin(), j.end(), entry);
        return it == j.end() ? -1 : it - j.begin();
    }
    void frame() { engine.frame(1.0f / 60); }

    Engine engine;
    std::shared_ptr<SceneBuilders> scenes;
    Journal journal;
};

TEST_F(Lifecycle, SceneStartAndOneFrameRunInTheirFixedOrder) {
    scenes->add("A", [&](Engine& e) {
        add(e, "p");
        // A delay of 0 does not run the action on the spot: set during start, it waits for the
        // next frame and comes after all updates but before the first lateUpdate.
        add(e, "q")->onStart = [this](Recorder& r) { r.invoke(0, [this] { journal.push_back("q:delayed"); }); };
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // Loading wakes and enables one object at a time in creation order, but holds every start back
    // until both are awake, so a start can rely on the other object's awake.
    EXPECT_EQ(take(), (Journal{"p:awake", "p:onEnable", "q:awake", "q:onEnable", "p:start", "q:start"}));
    frame();  // 1/60 s: two fixed steps of 1/120 s
    EXPECT_EQ(take(), (Journal{"p:fixedUpdate", "q:fixedUpdate", "p:fixedUpdate", "q:fixedUpdate", "p:update", "q:update",
                               "q:delayed", "p:lateUpdate", "q:lateUpdate", "p:onGUI", "q:onGUI"}));
}

TEST_F(Lifecycle, ObjectActivatedMidFrameWakesAtActivationAndStartsBeforeItsFirstUpdate) {
    Recorder* late = nullptr;
    scenes->add("A", [&](Engine& e) {
        // Created before p, and hooks run in creation order, so the update pass has already gone
        // by this object when p activates it.
        late = add(e, "late", false);
        add(e, "p")->onUpdate = [&](Recorder&) { late->gameObject().setActive(true); };
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    EXPECT_EQ(indexOf(journal, "late:awake"), -1) << "an inactive object does not wake";
    take();
    frame();
    Journal j = take();
    long activation = indexOf(j, "p:update");
    // setActive(true) calls awake and onEnable before it returns, which puts them directly behind
    // the update entry of the component that made the call.
    EXPECT_EQ(indexOf(j, "late:awake"), activation + 1);
    EXPECT_EQ(indexOf(j, "late:onEnable"), activation + 2);
    EXPECT_GT(indexOf(j, "late:start"), activation);
    EXPECT_EQ(indexOf(j, "late:update"), -1) << "no update before its start, and none in the frame it was woken after updates";
    frame();
    j = take();
    EXPECT_EQ(indexOf(j, "late:start"), -1) << "starts once";
    EXPECT_NE(indexOf(j, "late:update"), -1);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Recorder* victim = nullptr;
    scenes->add("A", [&](Engine& e) {
        add(e, "killer")->onUpdate = [&](Recorder& r) {
            if (victim) r.engine().destroy(&victim->gameObject());
        };
        victim = add(e, "victim");
        add(e, "child", true, &victim->gameObject());
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    ObjectHandle handle = victim->gameObject().handle();
    std::vector<nlohmann::json> events;
    engine.events().addListener([&](const nlohmann::json& e) { events.push_back(e); });
    take();
    frame();
    // The child is destroyed along with its parent but raises no event of its own.
    EXPECT_EQ(events, (std::vector<nlohmann::json>{{{"event", "destroy"}, {"name", "victim"}}})) << "one event, for the object named";
    Journal j = take();
    EXPECT_NE(indexOf(j, "victim:update"), -1) << "the victim finishes the frame";
    EXPECT_LT(indexOf(j, "victim:onGUI"), indexOf(j, "child:onDisable"));
    EXPECT_LT(indexOf(j, "child:onDestroy"), indexOf(j, "victim:onDestroy")) << "children go first";
    EXPECT_FALSE(handle) << "a handle to a destroyed object resolves to nothing";
    EXPECT_EQ(engine.scene().findByName("victim"), nullptr);
    // The killer's callback runs again in the next frame and reads this variable by reference;
    // null makes it skip destroy() instead of reaching through a pointer to a destroyed object.
    victim = nullptr;
    frame();
    EXPECT_EQ(indexOf(take(), "victim:update"), -1);
}

TEST_F(Lifecycle, SceneSwitchRequestedMidFrameTakesEffectAtItsEnd) {
    scenes->add("A", [&](Engine& e) { add(e, "a")->onUpdate = [](Recorder& r) { r.engine().loadScene("B"); }; });
    scenes->add("B", [&](Engine& e) { add(e, "b"); });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    take();
    frame();
    Journal j = take();
    EXPECT_LT(indexOf(j, "a:lateUpdate"), indexOf(j, "a:onDestroy")) << "the old scene finishes its frame";
    EXPECT_LT(indexOf(j, "a:onDestroy"), indexOf(j, "b:awake"));
    // The switch wakes and starts the new scene before frame() returns; its first update is left
    // to the next frame.
    EXPECT_NE(indexOf(j, "b:start"), -1);
    EXPECT_EQ(indexOf(j, "b:update"), -1) << "the new scene has not updated yet";
    EXPECT_EQ(engine.scene().name(), "B");
}

TEST_F(Lifecycle, UnknownSceneLogsOneErrorAndTheCurrentSceneKeepsRunning) {
    Recorder* a = nullptr;
    scenes->add("A", [&](Engine& e) { a = add(e, "a"); });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    LogCapture log;
    engine.loadScene("Nowhere");
    take();
    frame();
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_EQ(engine.scene().name(), "A");
    EXPECT_NE(indexOf(take(), "a:update"), -1);
    EXPECT_FALSE(engine.loadSceneNow("Nowhere"));
    // The count carries on from the deferred request, so 2 means that the immediate load logged
    // exactly one more error.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(Lifecycle, DelayedActionsRunInGameTimeInDueOrder) {
    Recorder* r = nullptr;
    scenes->add("A", [&](Engine& e) { r = add(e, "r"); });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // The longer delay is queued first, so running by due time differs from running in the order
    // of the calls.
    r->invoke(0.5f, [this] { journal.push_back("half"); });
    r->invoke(0.25f, [this] { journal.push_back("quarter"); });
    take();
    engine.time().timeScale = 0;
    // 120 frames of 1/60 s are 2 s of real time, well past both delays, so only the time scale can
    // be holding the actions back.
    for (int i = 0; i < 120; ++i) frame();
    Journal j = take();
    EXPECT_EQ(indexOf(j, "quarter"), -1) << "nothing elapses at game speed 0";
    EXPECT_EQ(indexOf(j, "r:fixedUpdate"), -1) << "no physics steps at game speed 0";
    engine.time().timeScale = 1;
    for (int i = 0; i < 15; ++i) frame();  // 0.25 s
    EXPECT_NE(indexOf(take(), "quarter"), -1);
    // With these 15 frames, 30 have passed since the clock resumed: 0.5 s of game time, when the
    // longer delay falls due.
    for (int i = 0; i < 15; ++i) frame();
    j = take();
    EXPECT_NE(indexOf(j, "half"), -1);
    EXPECT_EQ(indexOf(j, "quarter"), -1) << "one-shot";
}

TEST_F(Lifecycle, DelayedActionsDieWithTheirComponent) {
    Recorder *r = nullptr, *keeper = nullptr;
    scenes->add("A", [&](Engine& e) {
        r = add(e, "r");
        keeper = add(e, "keeper");
    });
    scenes->add("B", [&](Engine& e) { add(e, "b"); });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    bool ran = false, keeperRan = false;
    r->invoke(0.1f, [&] { ran = true; });
    keeper->invoke(0.1f, [&] { keeperRan = true; });
    // Takes effect at the end of the first frame below, about 0.017 s in, before the action is due
    // at 0.1 s. The 12 frames cover 0.2 s, enough for the keeper's action to run.
    engine.destroy(&r->gameObject());
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(keeperRan);

    bool afterSwitch = false;
    keeper->invoke(0.1f, [&] { afterSwitch = true; });
    ASSERT_TRUE(engine.loadSceneNow("B"));
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_FALSE(afterSwitch) << "a scene switch drops the old scene's delayed actions";
    // Checks that the entry has left the queue; one that was kept but skipped would still pass the
    // check above.
    EXPECT_EQ(engine.pendingDelayedActions(), 0u);
}

TEST_F(Lifecycle, DisabledComponentGetsNoHooksAndStartsWhenEnabled) {
    Recorder* r = nullptr;
    scenes->add("A", [&](Engine& e) {
        r = add(e, "r");
        r->setEnabled(false);
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    EXPECT_EQ(take(), (Journal{"r:awake"})) << "awake runs for a disabled component on an active object";
    frame();
    EXPECT_TRUE(take().empty());
    r->setEnabled(true);
    frame();
    Journal j = take();
    // awake already ran at load, so enabling begins with onEnable, and the start held back until
    // now comes before the first update.
    EXPECT_EQ(j.front(), "r:onEnable");
    EXPECT_LT(indexOf(j, "r:start"), indexOf(j, "r:update"));
}

}  // namespace
