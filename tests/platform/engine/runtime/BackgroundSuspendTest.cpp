// A game sent to the background stands still, as an app on a phone does, and goes on where it
// was when it comes back. Losing focus only holds the sound.
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "support/RunFrames.h"

using namespace dune;

namespace {

// Shows whether the game is running in two ways: a count of updates, and an action delayed by one
// second of game time.
struct Ticker : Component {
    int updates = 0;
    bool fired = false;
    void start() override {
        invoke(1.0f, [this] { fired = true; });
    }
    void update() override { ++updates; }
};

class BackgroundSuspend : public ::testing::Test {
protected:
    // The scene's builder runs inside loadSceneNow and fills in car and ticker, so both are set
    // before a test body starts. It captures this, so the fixture must outlive any load of the
    // scene.
    BackgroundSuspend() {
        scenes->add("Drive", [this](Engine& e) {
            SceneObject* o = e.createObject("Car");
            o->setPosition({0, 100, 0});  // falling: it moves whenever physics runs
            o->addComponent<RigidBody>()->mass = 1;
            o->addComponent<BoxCollider>();
            ticker = o->addComponent<Ticker>();
            car = o;
        });
        engine.setSceneSource(scenes);
        EXPECT_TRUE(engine.loadSceneNow("Drive"));
    }
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    Engine engine;
    SceneObject* car = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(BackgroundSuspend, HiddenWindowRunsNoFramesAndNoGameTimeThenResumesWhereItWas) {
    // Half a second leaves the one-second action half way, so it is still pending when the window
    // is hidden.
    test::runFor(engine, 0.5f);
    const double time = engine.time().time;
    const long frames = engine.time().frameCount;
    const float y = car->position().y;
    const int updates = ticker->updates;

    engine.app().visible = false;  // minimized
    EXPECT_TRUE(engine.app().suspended());
    EXPECT_TRUE(engine.app().soundHeld());
    // Far longer than the half second the action still needs, so it would fire here if its clock
    // ran on.
    test::runFor(engine, 5);  // five seconds in the background
    EXPECT_EQ(engine.time().time, time);
    EXPECT_EQ(engine.time().frameCount, frames);
    EXPECT_EQ(car->position().y, y) << "the car moved while the game was in the background";
    EXPECT_EQ(ticker->updates, updates);
    EXPECT_FALSE(ticker->fired) << "a 1 s delayed action ran during 0.5 s of game time";

    engine.app().visible = true;
    EXPECT_FALSE(engine.app().soundHeld());
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.time().frameCount, frames + 1);
    EXPECT_LT(car->position().y, y);
    // Game time is now about 0.5 + 0.017 + 0.6 = 1.12 s, past the 1 s mark; the five hidden
    // seconds do not count.
    test::runFor(engine, 0.6f);
    EXPECT_TRUE(ticker->fired);
}

TEST_F(BackgroundSuspend, FocusLossHoldsOnlyTheSound) {
    engine.app().focused = false;
    EXPECT_FALSE(engine.app().suspended());
    EXPECT_TRUE(engine.app().soundHeld());
    const long frames = engine.time().frameCount;
    test::runFor(engine, 0.5f);
    // runFor steps at 60 frames a second, so 0.5 s is 30 frames, all of them run without focus.
    EXPECT_EQ(engine.time().frameCount, frames + 30);

    engine.app().focused = true;
    EXPECT_FALSE(engine.app().soundHeld());
    // With the window visible and focused again, this flag is the only thing left that can hold
    // the sound.
    engine.app().audioPaused = true;  // the game's own pause keeps holding it
    EXPECT_TRUE(engine.app().soundHeld());
}

}  // namespace
