// The game's own scenes interrupted by the platform (a window minimized, a page hidden, a phone
// turned upright): a run pauses as its pause button pauses it, once, with no video for nobody
// to see, and nothing else moves.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "course/LevelManager.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

class Interruption : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        o.dataDir = DUNEBOLT_TEST_ASSETS;
        o.profileDir = (profile / "p").string();
        o.ads = "on";  // the test videos are ready 1.5 s in: a pause by the pause button shows one
        std::string error;
        session = GameSession::create(o, error);
        ASSERT_TRUE(session) << error;
        SelectCarState::car1Play = true;
        SelectLevelState::Level1_Play = true;
    }
    Engine& engine() { return session->engine(); }
    void open(const std::string& scene) {
        ASSERT_TRUE(engine().loadSceneNow(scene));
        run(10);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine().frame(1.0f / 60);
    }
    // As the platform does it: the game goes out of sight, then the interruption is pressed.
    bool interrupt() {
        engine().app().visible = false;
        return engine().system<InputSystem>()->interrupt(engine());
    }
    void comeBack() {
        engine().app().visible = true;
        run(1);
    }
    bool paused() {
        auto* manager = engine().findComponent<LevelManager>();
        SceneObject* panel = manager ? manager->PausePanel.get() : nullptr;
        return panel && panel->activeInHierarchy();
    }
    Vec3 carPosition() { return engine().findComponent<VehicleController>()->gameObject().position(); }

    test::TempDir profile;
    std::unique_ptr<GameSession> session;
};

TEST_F(Interruption, AMidRunInterruptionPausesTheRunOnceAndTheGameStandsStillUntilPlay) {
    open("Car1_Level");
    ASSERT_TRUE(engine().findComponent<LevelManager>());
    // Play from the staging panel, then two seconds of driving (the videos are ready by then).
    engine().queueInput([](InputState& in) {
        in.tap("Submit");
        in.pressButton("Gas");
    });
    run(120);
    const Vec3 driving = carPosition();
    run(10);
    ASSERT_GT(glm::length(carPosition() - driving), 0.1f) << "the car should be driving";
    ASSERT_FALSE(paused());

    EXPECT_TRUE(interrupt());
    EXPECT_TRUE(paused());
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_TRUE(engine().app().audioPaused);
    // A second interruption (the page hidden while the prompt to turn is up) leaves it paused.
    EXPECT_FALSE(interrupt());
    comeBack();
    run(30);
    EXPECT_TRUE(paused());
    EXPECT_FALSE(engine().app().framesHeld) << "a video came up over the pause panel";
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    const Vec3 standing = carPosition();
    run(30);
    EXPECT_LT(glm::length(carPosition() - standing), 1e-4f) << "the car moved while paused";

    engine().findComponent<LevelManager>()->PLAY();
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_FALSE(engine().app().audioPaused);
    // The player's own pause, in sight, shows the video as it always did.
    engine().findComponent<LevelManager>()->PAUSE();
    run(2);
    EXPECT_TRUE(engine().app().framesHeld);
}

TEST_F(Interruption, OutsideARunNothingIsPressed) {
    struct Case {
        const char* what;
        const char* scene;
    };
    for (const Case& c : {Case{"the garage", "SelectCarScene"}, Case{"the carousel", "SelectLevel"},
                          Case{"the course's staging panel, before Play", "Car1_Level"}}) {
        SCOPED_TRACE(c.what);
        open(c.scene);
        EXPECT_FALSE(interrupt());
        comeBack();
        EXPECT_EQ(engine().time().timeScale, 1.0f);
        EXPECT_FALSE(engine().app().audioPaused);
    }
}

}  // namespace
