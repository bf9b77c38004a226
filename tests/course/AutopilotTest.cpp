// The autopilot drives every level to its finish: proof that each course can be driven from the
// start platform to the finish zone and that its target time is fair.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "course/LevelTable.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TempDir.h"

namespace dune {
namespace {

// Game frames of 1/30 s: the physics still steps at its own fixed rate underneath.
constexpr float kFrame = 1.0f / 30;

std::unique_ptr<GameSession> headlessGame(const test::TempDir& profile) {
    AppOptions o;
    o.headless = true;
    o.automation = true;  // scripted advertisement and game services: nothing waits on a player
    o.dataDir = DUNEBOLT_TEST_ASSETS;
    o.profileDir = profile.path().string();
    std::string error;
    auto session = GameSession::create(o, error);
    EXPECT_TRUE(session) << error;
    return session;
}

AutopilotResult drive(int car, int level, float reaction = 0, float tapShift = 0) {
    test::TempDir profile;
    auto game = headlessGame(profile);
    if (!game) return {};
    AutopilotRun run(game->engine(), car, level);
    if (reaction > 0) run.setReaction(reaction);
    if (tapShift != 0) run.setTapShift(tapShift);
    std::string error;
    EXPECT_TRUE(run.open(error)) << error;
    run.pressPlay();
    while (run.running()) game->frame(kFrame);
    return run.result();
}

class AutopilotCourse : public ::testing::TestWithParam<int> {};

// Cars 1 (the slowest) and 5 (the fastest) both finish with two stars or better, that is within
// the target time plus the one-star margin of 20 seconds.
TEST_P(AutopilotCourse, CarsOneAndFiveFinishWithTwoStarsOrBetter) {
    const int level = GetParam();
    const float target = leveltable::targetTime(level);
    for (int car : {1, 5}) {
        AutopilotResult r = drive(car, level);
        const std::string line = autopilotJson(r);
        RecordProperty("car" + std::to_string(car) + "_clock", static_cast<int>(r.clock));
        EXPECT_TRUE(r.finished) << line;
        EXPECT_FALSE(r.crashed) << line;
        EXPECT_LE(r.clock, target + 20) << line;
        EXPECT_GE(r.stars, 2) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotCourse, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// A player at a keyboard, who sees the road 0.3 s late and taps the steering keys on and off
// with a person's hand (every tap 0.2 s longer than planned, so none is shorter than about
// 0.3 s), brings every car home on the first ten levels with two stars or better in at least
// 19 runs of 20.
TEST(KeyboardDriver, FinishesNineteenRunsInTwentyWithTwoStarsOrBetter) {
    int runs = 0, good = 0;
    std::string missed;
    for (int level = 1; level <= 10; ++level)
        for (int car = 1; car <= 5; ++car) {
            AutopilotResult r = drive(car, level, 0.3f, 0.2f);
            ++runs;
            if (r.finished && r.stars >= 2) ++good;
            else missed += "\n  " + autopilotJson(r);
        }
    EXPECT_GE(good * 20, runs * 19) << good << " of " << runs << " runs; missed:" << missed;
}

// Until Play the autopilot keeps its hands off: the car waits on the start platform with every
// pedal released; after the finish it lets go again.
TEST(Autopilot, HoldsNoButtonBeforePlayAndLetsGoAfterTheFinish) {
    test::TempDir profile;
    auto game = headlessGame(profile);
    ASSERT_TRUE(game);
    Engine& engine = game->engine();
    AutopilotRun run(engine, 1, 1);
    std::string error;
    ASSERT_TRUE(run.open(error)) << error;
    auto* controller = engine.findComponent<VehicleController>();
    ASSERT_TRUE(controller);
    auto anyHeld = [&] {
        for (const ObjectRef* b : {&controller->gasButton, &controller->brakeButton, &controller->leftButton, &controller->rightButton})
            if (ControlButton* button = controller->button(*b); button && button->isHeld(ControlButton::Source::Action)) return true;
        return false;
    };
    const Vec3 parked = controller->gameObject().position();
    for (int i = 0; i < 60; ++i) game->frame(kFrame);
    EXPECT_FALSE(anyHeld());
    EXPECT_LT(glm::length(controller->gameObject().position() - parked), 0.5f);

    run.pressPlay();
    game->frame(kFrame);
    game->frame(kFrame);
    EXPECT_TRUE(controller->button(controller->gasButton)->isHeld(ControlButton::Source::Action));
    while (run.running()) game->frame(kFrame);
    ASSERT_TRUE(run.result().finished);
    game->frame(kFrame);
    EXPECT_FALSE(anyHeld());
}

// With a reaction time the autopilot drives like a person at a keyboard: it notices the car
// thrown off its line only that much later, and it then holds a steering key down fully.
TEST(Autopilot, WithAReactionTimeItSeesTheCarLateAndSteersOnOrOff) {
    for (float reaction : {0.0f, 0.25f}) {
        test::TempDir profile;
        auto game = headlessGame(profile);
        ASSERT_TRUE(game);
        Engine& engine = game->engine();
        AutopilotRun run(engine, 1, 1);
        if (reaction > 0) run.setReaction(reaction);
        std::string error;
        ASSERT_TRUE(run.open(error)) << error;
        auto* controller = engine.findComponent<VehicleController>();
        ASSERT_TRUE(controller);
        ControlButton* right = controller->button(controller->rightButton);
        ControlButton* left = controller->button(controller->leftButton);
        run.pressPlay();
        for (int i = 0; i < 30; ++i) game->frame(kFrame);  // rolling straight down the start
        // Turned 40 degrees to the left of the road, in place.
        SceneObject& car = controller->gameObject();
        car.getComponent<RigidBody>()->teleport(car.position(), glm::angleAxis(glm::radians(-40.0f), Vec3(0, 1, 0)),
                                                car.getComponent<RigidBody>()->velocity());
        float noticed = -1;
        for (int i = 1; i <= 30 && noticed < 0; ++i) {
            game->frame(kFrame);
            if (right->isHeld(ControlButton::Source::Action)) noticed = i * kFrame;
            if (reaction > 0) {
                EXPECT_FALSE(left->isHeld(ControlButton::Source::Action) && right->isHeld(ControlButton::Source::Action));
            }
        }
        ASSERT_GE(noticed, 0) << "it steers back right, reaction " << reaction;
        // The key goes down through the input step of the next frame, as a player's does.
        EXPECT_NEAR(noticed, reaction + kFrame, 2 * kFrame) << "reaction " << reaction << " (frames of " << kFrame << " s)";
    }
}

// A late-seeing driver taps its keys rather than holding them: the car turned far off the road
// gets the key held down through a whole tap period, turned a little off it only a short tap.
TEST(Autopilot, WithAReactionTimeItTapsTheKeyInProportionToTheAim) {
    struct Case {
        float turnedDegrees;
        bool heldThroughout;
    };
    for (Case c : {Case{40, true}, Case{5, false}}) {
        test::TempDir profile;
        auto game = headlessGame(profile);
        ASSERT_TRUE(game);
        Engine& engine = game->engine();
        AutopilotRun run(engine, 1, 1);
        run.setReaction(0.25f);
        std::string error;
        ASSERT_TRUE(run.open(error)) << error;
        auto* controller = engine.findComponent<VehicleController>();
        ASSERT_TRUE(controller);
        ControlButton* right = controller->button(controller->rightButton);
        run.pressPlay();
        for (int i = 0; i < 30; ++i) game->frame(kFrame);
        SceneObject& car = controller->gameObject();
        auto* rb = car.getComponent<RigidBody>();
        rb->teleport(car.position(), glm::angleAxis(glm::radians(-c.turnedDegrees), Vec3(0, 1, 0)), rb->velocity());
        int pressedAt = -1, releasedAt = -1;
        for (int i = 1; i <= 40 && releasedAt < 0; ++i) {
            game->frame(kFrame);
            const bool down = right->isHeld(ControlButton::Source::Action);
            if (down && pressedAt < 0) pressedAt = i;
            if (!down && pressedAt >= 0) releasedAt = i;
        }
        ASSERT_GE(pressedAt, 0) << "it steers back right, turned " << c.turnedDegrees << " degrees";
        const int heldFrames = releasedAt < 0 ? 1000 : releasedAt - pressedAt;
        if (c.heldThroughout) EXPECT_GE(heldFrames * kFrame, 0.45f) << "turned " << c.turnedDegrees << " degrees";
        else EXPECT_LT(heldFrames * kFrame, 0.3f) << "turned " << c.turnedDegrees << " degrees";
    }
}

// The late-seeing driver looks and taps on the physics steps: on level 8's S-bend and narrow
// road it drives the same line whether the game runs at 30 or at 60 frames a second.
TEST(Autopilot, WithAReactionTimeItDrivesTheSameAtAnyFrameRate) {
    auto lineAt = [](int fps) {
        test::TempDir profile;
        auto game = headlessGame(profile);
        std::vector<Vec3> line;
        if (!game) return line;
        AutopilotRun run(game->engine(), 5, 8);
        run.setReaction(0.25f);
        std::string error;
        EXPECT_TRUE(run.open(error)) << error;
        auto* controller = game->engine().findComponent<VehicleController>();
        if (!controller) return line;
        run.pressPlay();
        for (int second = 1; second <= 14; ++second) {
            for (int i = 0; i < fps; ++i) game->frame(1.0f / fps);
            line.push_back(controller->gameObject().getComponent<RigidBody>()->worldCenterOfMass());
        }
        return line;
    };
    const std::vector<Vec3> at30 = lineAt(30), at60 = lineAt(60);
    ASSERT_EQ(at30.size(), at60.size());
    ASSERT_GT(at30.back().z, 200.0f) << "the car is well into the level";
    for (size_t s = 0; s < at30.size(); ++s)
        EXPECT_LT(glm::length(at30[s] - at60[s]), 0.05f) << "after " << s + 1 << " s: at 30 frames a second " << at30[s].x << ", "
                                                         << at30[s].z << "; at 60: " << at60[s].x << ", " << at60[s].z;
}

// The command line's outcome line, as scripts read it.
TEST(Autopilot, OutcomeLineNamesCarLevelEndAndClock) {
    AutopilotResult r;
    r.car = 5;
    r.level = 12;
    r.finished = true;
    r.clock = 41;
    r.stars = 3;
    EXPECT_EQ(autopilotJson(r), R"({"car":5,"level":12,"finished":true,"crashed":false,"clock":41.0,"stars":3})");
}

}  // namespace
}  // namespace dune
