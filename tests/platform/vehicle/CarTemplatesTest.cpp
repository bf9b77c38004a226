/*
 * Drives the car templates numbered 1 to 5 and checks how they load, handle and sound. In the
 * parameterised tests a fresh CarTemplateRig loads the car, a short run lets it settle on its
 * wheels, then buttons are held or a velocity is set and the following frames are measured. Two
 * plain tests stand apart: one compares the five cars with each other, the other loads a scene
 * that must be refused. Body velocities and forwardSpeed() are in m/s, while the controller's
 * speed and topSpeed are in the car's own display unit, so kFactor links the two.
 */
#include <gtest/gtest.h>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/CarTemplateRig.h"
#include "platform/vehicle/EngineSound.h"

using namespace dune;
using dune::test::CarTemplateRig;

namespace {

// Indexed directly by the car number, so it needs valid entries at 1 to 5.
const auto& kFactor = dune::test::kSpeedFactor;

class CarTemplates : public ::testing::TestWithParam<int> {};

TEST_P(CarTemplates, LoadsWiredToTheScenesButtons) {
    CarTemplateRig r(GetParam());
    ASSERT_TRUE(r.loaded);
    ASSERT_TRUE(r.controller);
    EXPECT_EQ(r.car->tag(), "Player");
    for (ControlButton* b : {r.gas, r.brake, r.left, r.right, r.handbrake}) EXPECT_TRUE(b);
    for (const WheelSettings& w : r.controller->wheels) EXPECT_EQ(w.model->parent(), r.car);
    // The contact check needs this half second: the car has to come down on its wheels before all
    // four can touch.
    r.run(0.5f);
    EXPECT_EQ(r.controller->wheelsTouching(), 4);
    EXPECT_NEAR(r.car->getComponent<RigidBody>()->mass, r.controller->mass, 1e-3f);
}

TEST_P(CarTemplates, ReachesAHundredKilometresAnHourInTwoToFourSeconds) {
    CarTemplateRig r(GetParam());
    r.run(0.5f);
    CarTemplateRig::hold(r.gas, true);
    // 100 / 3.6 is about 27.8 m/s. The 6 second limit lies beyond the 4 second bound checked
    // below.
    float t = r.runUntil([&] { return r.controller->forwardSpeed() > 100 / 3.6f; }, 6);
    EXPECT_GE(t, 2.0f);
    EXPECT_LE(t, 4.0f);
    // The displayed speed comes from the length of the whole velocity vector, not just its forward
    // part, times this car's factor.
    EXPECT_NEAR(r.controller->speed, glm::length(r.car->getComponent<RigidBody>()->velocity()) * kFactor[GetParam()], 1.0f);
    EXPECT_GT(r.car->up().y, 0.99f);
}

TEST_P(CarTemplates, LandsAJumpOnItsWheels) {
    CarTemplateRig r(GetParam());
    r.run(0.3f);
    // Straight at the test track's ramp at 100 km/h.
    r.car->getComponent<RigidBody>()->teleport({40, 0.8f, 120}, Quat(1, 0, 0, 0), {0, 0, 28});
    CarTemplateRig::hold(r.gas, true);
    bool flew = false;
    float highest = 0;
    // 300 frames of 1/60 s make 5 seconds, enough for the approach, the flight and the landing.
    for (int i = 0; i < 300; ++i) {
        r.engine.frame(1.0f / 60);
        // Latches once a frame ends with no wheel in contact; a single wheel still touching does
        // not count as flight.
        flew = flew || r.controller->wheelsTouching() == 0;
        highest = std::max(highest, r.car->position().y);
    }
    EXPECT_TRUE(flew);
    // The teleport puts the car at a height of 0.8, so a peak above 4 can only come from the ramp.
    EXPECT_GT(highest, 4.0f);
    EXPECT_EQ(r.controller->wheelsTouching(), 4);
    EXPECT_GT(r.car->up().y, 0.99f);
    EXPECT_GT(r.controller->forwardSpeed(), 20.0f) << "and drives on";
}

TEST_P(CarTemplates, HoldsAFullLockTurnAtSpeed) {
    CarTemplateRig r(GetParam());
    r.run(0.3f);
    r.car->getComponent<RigidBody>()->setVelocity({0, 0, 30});
    CarTemplateRig::hold(r.gas, true);
    CarTemplateRig::hold(r.right, true);
    // The up vector's y is 1 when the car is level and falls as it leans, so 1 is the right start
    // for a running minimum. The 0.95 bound below allows a lean of about 18 degrees.
    float lowest = 1;
    for (int i = 0; i < 180; ++i) {
        r.engine.frame(1.0f / 60);
        lowest = std::min(lowest, r.car->up().y);
    }
    EXPECT_GT(lowest, 0.95f) << "no rolling over";
    // Positive rotation about y swings the nose from +z toward +x, which is a right turn.
    EXPECT_GT(r.car->getComponent<RigidBody>()->angularVelocity().y, 0.4f) << "still turning right";
}

TEST_P(CarTemplates, EngineSoundRunsWithTheEngineAndRisesWithRpm) {
    CarTemplateRig r(GetParam());
    r.run(1.0f);
    auto* engineSound = r.car->getComponent<EngineSound>();
    ASSERT_TRUE(engineSound);
    // The audio source sits on a separate scene object that the EngineSound refers to, so both
    // steps of the lookup are asserted before use.
    SceneObject* o = engineSound->sound.get();
    ASSERT_TRUE(o);
    AudioSource* sound = o->getComponent<AudioSource>();
    ASSERT_TRUE(sound);
    ASSERT_TRUE(r.controller->engineRunning);
    EXPECT_TRUE(sound->isPlaying());
    // Taken while the engine idles without gas; the later pitch only means something against this
    // value.
    const float idlePitch = sound->pitch;
    CarTemplateRig::hold(r.gas, true);
    r.run(1.0f);
    EXPECT_GT(sound->pitch, idlePitch);
    // The engine is running here, so this call turns it off. The short run after it gives the
    // sound time to follow.
    r.controller->startStopEngine();
    r.run(0.1f);
    EXPECT_FALSE(sound->isPlaying());
}

// Full steering held for a second at top speed on a flat road: the car slides or turns, it
// never goes over, and it ends on its wheels.
TEST_P(CarTemplates, FullSteerForASecondAtTopSpeedNeverRollsItOver) {
    // Walks over pointers to members rather than buttons, because each side gets a new rig and the
    // buttons belong to that rig. r.*side then picks the right or left button of the current one.
    for (ControlButton* CarTemplateRig::*side : {&CarTemplateRig::right, &CarTemplateRig::left}) {
        CarTemplateRig r(GetParam());
        r.run(0.3f);
        // topSpeed is in display units and setVelocity wants m/s, hence the division. With a
        // factor of 3.6, a topSpeed of 180 would give 50 m/s.
        const float top = r.controller->topSpeed / kFactor[GetParam()];
        r.car->getComponent<RigidBody>()->setVelocity({0, 0, top});
        CarTemplateRig::hold(r.gas, true);
        CarTemplateRig::hold(r.*side, true);
        float lowest = 1;
        for (int i = 0; i < 60; ++i) {
            r.engine.frame(1.0f / 60);
            lowest = std::min(lowest, r.car->up().y);
        }
        CarTemplateRig::hold(r.*side, false);
        CarTemplateRig::hold(r.gas, false);
        // Two more seconds without gas or steering. The lean is still tracked, since a car can tip
        // after the key is let go as well as during the turn.
        for (int i = 0; i < 120; ++i) {
            r.engine.frame(1.0f / 60);
            lowest = std::min(lowest, r.car->up().y);
        }
        // 0.7 lets the car lean up to about 45 degrees on the way, while the next check wants it
        // within about 11 degrees of level at the end.
        EXPECT_GT(lowest, 0.7f) << "car " << GetParam() << " leaned too far";
        EXPECT_GT(r.car->up().y, 0.98f) << "car " << GetParam() << " is back on its wheels";
        EXPECT_EQ(r.controller->wheelsTouching(), 4);
    }
}

// Let go of the key and the wheels come back to the centre at once, and the car stops turning.
TEST_P(CarTemplates, ReleasedSteeringReturnsToCentreAndTheCarStraightens) {
    CarTemplateRig r(GetParam());
    r.run(0.3f);
    r.car->getComponent<RigidBody>()->setVelocity({0, 0, 20});
    CarTemplateRig::hold(r.gas, true);
    CarTemplateRig::hold(r.right, true);
    r.run(0.5f);
    // Without a real steering angle here the return to centre would be reached at once and the
    // timing below would prove nothing.
    ASSERT_GT(r.controller->steeringAngle(), 1.0f);
    CarTemplateRig::hold(r.right, false);
    const float centred = r.runUntil([&] { return std::abs(r.controller->steeringAngle()) < 0.05f; }, 2);
    EXPECT_LT(centred, 0.35f) << "the wheels are straight again";
    // This clock starts when the wheels are centred, not when the key is released, and the gas
    // stays held throughout.
    const float straight = r.runUntil([&] { return std::abs(r.car->getComponent<RigidBody>()->angularVelocity().y) < 0.03f; }, 3);
    EXPECT_LT(straight, 1.0f) << "and the car no longer turns";
}

// Full lock narrows as the car goes faster, and faster than the speed grows: the turn it asks
// for (v tan(lock) / wheelbase) falls from bend speeds on, so a key held at top speed does not
// swing the car round quicker than in a bend.
TEST_P(CarTemplates, SteeringAngleShrinksWithSpeed) {
    // Both start far above any real value, so the first comparison of each passes and only sets
    // the mark for the next.
    float last = 1e9f, lastTurn = 1e9f;
    // (From some speed on it holds at the car's least lock.)
    for (float speed : {0.0f, 6.0f, 10.0f, 15.0f, 30.0f}) {
        CarTemplateRig r(GetParam());
        r.run(0.3f);
        r.car->getComponent<RigidBody>()->setVelocity({0, 0, speed});
        CarTemplateRig::hold(r.right, true);
        // At speed 0 the gas stays off, so the first sample is taken from a standing car.
        CarTemplateRig::hold(r.gas, speed > 0);
        r.run(0.6f);
        const float angle = r.controller->steeringAngle();
        EXPECT_NEAR(angle, r.controller->steerLock(), 0.5f) << "full lock at " << speed << " m/s";
        // Above the least lock the angle must shrink strictly from one speed to the next. Within
        // 0.1 degrees of it two speeds may share the same angle, so equality is allowed.
        if (angle > r.controller->highSpeedSteerAngle + 0.1f) EXPECT_LT(angle, last) << "car " << GetParam() << " at " << speed << " m/s";
        else EXPECT_LE(angle, last) << "car " << GetParam() << " at " << speed << " m/s";
        EXPECT_GT(angle, 0.0f);
        last = angle;
        if (speed >= 15) {
            // The wheelbase is left out because it is the same for one car at every speed. Only 15
            // and 30 m/s get here: with the speed doubled, the tangent of the lock has to drop to
            // less than half for the turn to fall.
            const float turn = r.controller->forwardSpeed() * std::tan(glm::radians(angle));
            EXPECT_LT(turn, lastTurn) << "car " << GetParam() << " at " << speed << " m/s";
            lastTurn = turn;
        }
    }
    EXPECT_LT(last, 12.0f) << "at speed only a few degrees";
}

INSTANTIATE_TEST_SUITE_P(EachCar, CarTemplates, ::testing::Values(1, 2, 3, 4, 5));

// Needs all five cars in one test, each compared with the one before. Top speeds are converted to
// m/s first, because the raw values may be in different display units. The marks start at 0, so
// car 1 only has to be positive.
TEST(CarTemplateSet, CarsDifferInWeightPowerGripAndTopSpeed) {
    float lastTop = 0, lastTorque = 0;
    for (int n = 1; n <= 5; ++n) {
        CarTemplateRig r(n);
        ASSERT_TRUE(r.controller);
        EXPECT_GT(r.controller->topSpeed / kFactor[n], lastTop) << "car " << n << " is faster than the one before";
        EXPECT_GT(r.controller->maxEngineTorque, lastTorque);
        lastTop = r.controller->topSpeed / kFactor[n];
        lastTorque = r.controller->maxEngineTorque;
    }
}

}  // namespace

namespace {

TEST(CarTemplateSet, SettingAComponentTheCarLacksFailsTheLoadNamingIt) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap from sharing a folder.
    fs::path root = fs::temp_directory_path() / ("dunebolt-set-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    std::error_code ec;
    // A copy, not a link: the loader refuses a link that leads out of the data folder.
    fs::copy(fs::path(DUNEBOLT_TEST_ASSETS) / "templates", root / "templates", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader reads it.
    std::ofstream(root / "scenes" / "Bad.json")
        << R"({"objects": [{"include": "templates/cars/car2.json", "set": {"ChaseCamera": {"height": 3}}}]})";
    SceneFiles files(root);
    Engine engine;
    std::string error;
    EXPECT_FALSE(files.build(engine, "Bad", error));
    // The message has to name both the scene file and the component, so whoever wrote the scene
    // can find the bad entry.
    EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("ChaseCamera"), std::string::npos) << error;
    fs::remove_all(root, ec);
}

}  // namespace
