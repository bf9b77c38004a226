/*
 * Checks that spawning copies an object tree, steers each kind of reference to the right target
 * and reports the spawn to observers. Before each test the fixture loads a scene with a template
 * whose component points at its own lid, at a marker outside the tree and at the template itself;
 * the tests spawn from it and inspect the copy or the event.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/data/RegistryBuilders.h"

using namespace dune;

namespace {

// A component that points at parts of its own object tree and at a template.
struct PartLinker : Component {
    ObjectRef part;
    ObjectRef outside;
    TemplateRef prefab;
    int starts = 0;
    void start() override { ++starts; }
    // Templated on the builder, so one description serves any type with a chainable field(name,
    // member). The starts counter is not listed.
    template <class B>
    static void describe(B& b) {
        b.field("part", &PartLinker::part).field("outside", &PartLinker::outside).field("prefab", &PartLinker::prefab);
    }
};

class Spawn : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the first spawn, which copies components of registered classes.
        registerComponent<PartLinker>("TestPartLinker");
        scenes->add("A", [this](Engine& e) {
            marker = e.createObject("Marker");
            tmpl = e.createTemplate("Barrel");
            SceneObject* lid = e.createObject("Lid", tmpl);
            lid->setLocalPosition({0, 1, 0});
            auto* link = tmpl->addComponent<PartLinker>();
            link->part = lid;
            link->outside = marker;
            link->prefab = tmpl;
        });
        engine.setSceneSource(scenes);
        ASSERT_TRUE(engine.loadSceneNow("A"));
    }
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    SceneObject* tmpl = nullptr;
    SceneObject* marker = nullptr;
};

TEST_F(Spawn, CopyPointsAtItsOwnPartsAndKeepsOutsideReferences) {
    SceneObject* copy = engine.spawn(*tmpl, {5, 0, 0}, Quat(1, 0, 0, 0));
    auto* link = copy->getComponent<PartLinker>();
    ASSERT_NE(link, nullptr);
    SceneObject* copyLid = copy->findChild("Lid");
    ASSERT_NE(copyLid, nullptr);
    EXPECT_EQ(link->part.get(), copyLid) << "a reference inside the copied tree points at the copy";
    EXPECT_EQ(link->outside.get(), marker) << "a reference out of the tree stays";
    EXPECT_EQ(link->prefab.get(), tmpl) << "a template reference still names the template";
    // The lid's local (0, 1, 0) is added to the copy's (5, 0, 0) without any turn, as Quat(1, 0,
    // 0, 0) is the identity.
    EXPECT_EQ(copyLid->position(), Vec3(5, 1, 0));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates are never active";
    EXPECT_EQ(link->starts, 0) << "a copy spawned between frames starts with the next frame";
    engine.frame(1.0f / 60);
    EXPECT_EQ(link->starts, 1);
    EXPECT_EQ(tmpl->getComponent<PartLinker>()->starts, 0);
    EXPECT_EQ(copy->spawnedFrom(), tmpl->handle());
    EXPECT_EQ(engine.spawn(*copy, {}, Quat(1, 0, 0, 0))->spawnedFrom(), tmpl->handle()) << "a copy of a copy counts for the template";
}

TEST_F(Spawn, ReportsTheTemplateAndPoseToObservers) {
    std::vector<nlohmann::json> events;
    engine.events().addListener([&](const nlohmann::json& e) { events.push_back(e); });
    engine.spawn(*tmpl, {1, 2, 3}, quatFromEulerDegrees({0, 90, 0}));
    // One event covers the whole tree; the lid copied with the barrel is not reported separately.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "spawn");
    EXPECT_EQ(events[0]["template"], "Barrel");
    EXPECT_EQ(events[0]["position"], nlohmann::json::array({1, 2, 3}));
    // The rotation goes in as a quaternion and is reported as Euler degrees, so rounding is
    // allowed for, while the position must match exactly.
    EXPECT_NEAR(events[0]["rotation"][0].get<double>(), 0, 1e-3);
    EXPECT_NEAR(events[0]["rotation"][1].get<double>(), 90, 1e-3);
    EXPECT_NEAR(events[0]["rotation"][2].get<double>(), 0, 1e-3);
}

}  // namespace
