/*
 * Loads a one-object scene through a builder callback, runs two frames by hand and checks that the
 * component attached in the callback was updated once per frame, giving a count of 2.
 */
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"

using namespace dune;

namespace {
struct Counter : Component {
    int updates = 0;
    void update() override { ++updates; }
};
}  // namespace

TEST(EngineSmoke, UpdatesComponentsOfTheLoadedScene) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    Counter* counter = nullptr;
    scenes->add("A", [&](Engine& e) { counter = e.createObject("Thing")->addComponent<Counter>(); });
    engine.setSceneSource(scenes);
    ASSERT_TRUE(engine.loadSceneNow("A"));
    engine.frame(1.0f / 60);
    engine.frame(1.0f / 60);
    EXPECT_EQ(counter->updates, 2);
}
