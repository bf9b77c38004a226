// The order of a scene switch and of the engine's end, the handles' tie to their engine, and
// the invariant checks that guard the engine's lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"

using namespace dune;

namespace {

using Journal = std::vector<std::string>;

// A system that writes down when it unloads a scene.
struct UnloadProbe : EngineSystem {
    Journal* journal;
    explicit UnloadProbe(Journal& j) : journal(&j) {}
    void sceneUnloading(World&) override { journal->push_back("system:sceneUnloading"); }
    void sceneLoaded(World& e) override { journal->push_back("system:sceneLoaded " + Engine::of(e).scene().name()); }
};

// A component that writes down its end, and whether its object's body was still simulated then.
struct EndProbe : Component {
    Journal* journal = nullptr;
    void onDestroy() override {
        std::string entry = gameObject().name() + ":onDestroy";
        if (auto* rb = gameObject().getComponent<RigidBody>())
            entry += rb->bulletBody() && rb->inSimulation() ? " body simulated" : " body gone";
        journal->push_back(entry);
    }
};

struct SceneSwitch : ::testing::Test {
    Journal journal;
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    SceneSwitch() {
        engine.setSceneSource(scenes);
        PhysicsWorld::of(engine);
        engine.addSystem(std::make_unique<UnloadProbe>(journal));
        scenes->add("Course", [this](Engine& e) {
            SceneObject* car = e.createObject("Car");
            car->setPosition({0, 2, 0});
            car->addComponent<EndProbe>()->journal = &journal;  // first: it goes before the body
            car->addComponent<RigidBody>()->mass = 1200;
            car->addComponent<BoxCollider>();
        });
        scenes->add("Garage", [](Engine& e) { e.createObject("Turntable"); });
    }
};

TEST_F(SceneSwitch, ComponentsGoWhileTheirSystemsAreLoadedThenTheSystemsUnload) {
    ASSERT_TRUE(engine.loadSceneNow("Course"));
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
    journal.clear();

    engine.loadScene("Garage");  // takes effect at the frame's end
    engine.frame(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"Car:onDestroy body simulated", "system:sceneUnloading", "system:sceneLoaded Garage"}));
}

TEST_F(SceneSwitch, TheEngineEndsItsComponentsBeforeItsSystems) {
    Journal ends;
    {
        Engine e;
        e.addSystem(std::make_unique<UnloadProbe>(ends));
        e.createObject("Car")->addComponent<EndProbe>()->journal = &ends;
        struct Last : Component {
            Journal* j;
            ~Last() override { j->push_back("component freed"); }
        };
        e.createObject("Other")->addComponent<Last>()->j = &ends;
    }
    // The engine's end calls no hooks; it frees the components, then closes the systems.
    EXPECT_EQ(ends, (Journal{"component freed", "system:sceneUnloading"}));
}

TEST(Handles, CarryTheirEngineAndResolveInItAlone) {
    auto first = std::make_unique<Engine>();
    SceneObject* a = first->createObject("A");
    ObjectHandle fromFirst = a->handle();
    Handle<Component> componentOfFirst = a->addComponent<EndProbe>()->handle();

    Engine second;
    SceneObject* b = second.createObject("B");
    ObjectHandle fromSecond = b->handle();

    EXPECT_EQ(fromFirst.bits().table, first->handles().id());
    EXPECT_EQ(fromSecond.bits().table, second.handles().id());
    EXPECT_NE(first->handles().id(), second.handles().id());
    // Both tables are fresh: the same slot and generation, told apart by their engine.
    EXPECT_EQ(fromFirst.bits().index, fromSecond.bits().index);
    EXPECT_EQ(fromFirst.bits().generation, fromSecond.bits().generation);
    EXPECT_EQ(fromFirst.get(), a);
    EXPECT_EQ(fromSecond.get(), b);

    first.reset();
    EXPECT_EQ(fromFirst.get(), nullptr);
    EXPECT_EQ(componentOfFirst.get(), nullptr);
    EXPECT_EQ(fromSecond.get(), b);
    // An engine made later takes the place of the first one, under a new id.
    Engine third;
    SceneObject* c = third.createObject("C");
    EXPECT_NE(third.handles().id(), fromFirst.bits().table);
    EXPECT_EQ(c->handle().bits().index, fromFirst.bits().index);
    EXPECT_EQ(fromFirst.get(), nullptr);
}

// Classes of the index test: two that are Markers and one that is not.
struct Marker : Component {};
struct RedMarker : Marker {};
struct Other : Component {};

TEST(ComponentIndex, FindsEveryClassOfATypeInTheOrderTheyCame) {
    registerComponent<RedMarker>("IndexTestRedMarker");  // spawn copies registered classes
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    std::vector<Component*> made;
    scenes->add("S", [&](Engine& e) {
        made.push_back(e.createObject("m1")->addComponent<Marker>());
        made.push_back(e.createObject("r1")->addComponent<RedMarker>());
        e.createObject("o1")->addComponent<Other>();
        SceneObject* hidden = e.createObject("m2");
        made.push_back(hidden->addComponent<Marker>());
        hidden->setActive(false);
        made.push_back(e.createObject("r2")->addComponent<RedMarker>());
        e.createTemplate("T")->addComponent<RedMarker>();  // templates are never found
    });
    engine.setSceneSource(scenes);
    ASSERT_TRUE(engine.loadSceneNow("S"));

    auto markers = engine.findComponents<Marker>();
    EXPECT_EQ(std::vector<Component*>(markers.begin(), markers.end()), made);
    EXPECT_EQ(engine.findComponents<Marker>(true).size(), 3u);
    EXPECT_EQ(engine.findComponent<RedMarker>(), made[1]);
    EXPECT_EQ(engine.findComponents<RedMarker>().size(), 2u);
    // The first one a test takes, across the classes' lists in the order they came.
    auto notFirst = [&](const Marker& m) { return &m != made[0]; };
    EXPECT_EQ(engine.findComponentWhere<Marker>(notFirst), made[1]);
    auto laterThanRed = [&](const Marker& m) { return &m != made[0] && &m != made[1]; };
    EXPECT_EQ(engine.findComponentWhere<Marker>(laterThanRed), made[2]);
    EXPECT_EQ(engine.findComponentWhere<Marker>(laterThanRed, true), made[3]);  // m2 is hidden
    EXPECT_EQ(engine.findComponentWhere<Marker>([](const Marker&) { return false; }), nullptr);

    // A destroyed component leaves the index at the end of the frame; a spawned one joins it.
    engine.destroy(&made[0]->gameObject());
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.findComponent<Marker>(), made[1]);
    SceneObject* copy = engine.spawn(*engine.scene().findTemplate("T"), Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(engine.findComponents<RedMarker>().back(), copy->getComponent<RedMarker>());

    // A new scene brings its own components only.
    scenes->add("Empty", [](Engine& e) { e.createObject("x")->addComponent<Other>(); });
    ASSERT_TRUE(engine.loadSceneNow("Empty"));
    EXPECT_TRUE(engine.findComponents<Marker>().empty());
    EXPECT_NE(engine.findComponent<Other>(), nullptr);
}

#if DUNE_ASSERTS_ON
// A system that adds another system from inside the frame's walk over the systems.
struct GreedySystem : EngineSystem {
    void processInput(World& e) override { e.addSystem(std::make_unique<EngineSystem>()); }
};

TEST(EngineInvariantsDeathTest, ChangesToAListWhileItIsWalkedStopTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine e;
            e.addSystem(std::make_unique<GreedySystem>());
            e.frame(1.0f / 60);
        },
        "a system is added while the frame walks the systems");
    EXPECT_DEATH(
        {
            Engine e;
            e.createObject("a");
            Scene::Walk walk(e.scene());
            e.createObject("b");
        },
        "an object is created while the object list is walked");
    EXPECT_DEATH(
        {
            Engine one;
            Engine two;
            HandleBits h = one.createObject("a")->handle().bits();
            two.handles().resolve(h);
        },
        "a handle is resolved only in the table that issued it");
}
#endif

}  // namespace
