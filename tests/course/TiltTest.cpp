// Tilt steering: ramps, the release in the dead zone and its exact boundaries.
#include "course/AccelerometerInput.h"
#include "course/CourseTestKit.h"
#include "course/TiltEmulation.h"
#include "course/TiltSensor.h"
#include "platform/engine/ui/Toasts.h"
#include "state/CrossSceneState.h"

#include <cmath>
#include "platform/vehicle/ControlButton.h"
#include "state/GameActions.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Feeds accelerometer readings to the tilt steering and checks how the two steering buttons'
// values ramp, release and hold. The fixture builds a scene of two hidden buttons and one
// AccelerometerInput wired to them, and hold() runs frames of a fixed length, so expected values
// follow from rate times time. Later tests cover the fallback to the buttons when no sensor can be
// read, and the emulation that turns steering keys into tilt. The emulation is first stepped alone
// on an InputState, then through the engine, where a key press ends as a button value.
class Tilt : public CourseTest {
protected:
    void SetUp() override {
        CourseTest::SetUp();
        scenes->add("Course", [this](Engine& e) {
            SceneObject* r = e.createObject("Right");
            SceneObject* l = e.createObject("Left");
            // Hidden, as tilt mode leaves them: only the tilt changes their values.
            r->setActive(false);
            l->setActive(false);
            right = r->addComponent<ControlButton>();
            left = l->addComponent<ControlButton>();
            tilt = e.createObject("Car")->addComponent<AccelerometerInput>();
            tilt->right = r;
            tilt->left = l;
        });
        ASSERT_TRUE(engine.loadSceneNow("Course"));
    }
    // Only the sideways component varies. The reading stays set after the call, so further steps
    // still see it.
    void hold(float x, int frames, float dt) {
        engine.input().setAcceleration({x, 0, -1});
        step(frames, dt);
    }
    // Filled by the scene builder; the objects belong to the engine's scene, so the pointers hold
    // only while it stays loaded.
    ControlButton *right = nullptr, *left = nullptr;
    AccelerometerInput* tilt = nullptr;
};

TEST_F(Tilt, TiltingRampsTheTiltedSideUpToOneAndLeavesTheOther) {
    left->input = 0.4f;
    hold(0.5f, 1, 0.1f);
    // The ramp runs at 1.5 per second, so 0.1 s gives 0.15.
    EXPECT_NEAR(right->input, 0.15f, 1e-5f);
    EXPECT_NEAR(left->input, 0.4f, 1e-6f);
    hold(0.5f, 5, 0.1f);  // 0.6 s in all: 0.9
    EXPECT_NEAR(right->input, 0.9f, 1e-5f);
    hold(0.5f, 1, 0.1f);  // past two thirds of a second: held at 1
    EXPECT_EQ(right->input, 1.0f);
    hold(-0.6f, 2, 0.1f);  // a flip that skips the dead zone leaves the right side up
    EXPECT_EQ(right->input, 1.0f);
    // The left side starts from the 0.4 it held and gains 2 x 0.15. The rate is the same for a
    // tilt of 0.6 as for 0.5: past the dead zone the amount of tilt does not matter.
    EXPECT_NEAR(left->input, 0.7f, 1e-5f);
}

TEST_F(Tilt, ALongFrameClampsAtOne) {
    hold(0.5f, 1, 1.0f);
    EXPECT_EQ(right->input, 1.0f);
}

TEST_F(Tilt, LevelDeviceReleasesBothSidesAndLogsEachFrame) {
    right->input = 1;
    left->input = 0.1f;
    hold(0.0f, 1, 0.1f);
    // Release runs at 3 per second, twice as fast as the ramp: 1 - 0.3 = 0.7, while the left
    // side's 0.1 - 0.3 stops at 0.
    EXPECT_NEAR(right->input, 0.7f, 1e-5f);
    EXPECT_EQ(left->input, 0.0f);
    hold(0.1f, 3, 0.1f);
    EXPECT_EQ(right->input, 0.0f);
    // One debug line for each frame in the dead zone: one at 0.0 and three at 0.1.
    EXPECT_EQ(log.count(LogLevel::Debug), 4);
    EXPECT_TRUE(log.contains("Test"));
}

TEST_F(Tilt, TheDeadZoneEdgesThemselvesChangeNothing) {
    // Both comparisons are strict, so a reading of exactly 0.15 either way neither ramps, releases
    // nor logs.
    for (float x : {0.15f, -0.15f}) {
        right->input = 0.5f;
        left->input = 0.5f;
        LogCapture lines;
        hold(x, 3, 0.1f);
        EXPECT_EQ(right->input, 0.5f) << x;
        EXPECT_EQ(left->input, 0.5f) << x;
        EXPECT_TRUE(lines.lines().empty()) << x;
    }
    hold(0.1500001f, 1, 0.1f);
    EXPECT_GT(right->input, 0.5f);
}

// A phone's sensor: the position the player holds when the run starts is level, and tilt is
// measured from it.
TEST_F(Tilt, ARunStartsLevelWhereverThePlayerHoldsThePhone) {
    engine.input().setHasAccelerometer(true);
    // Enabling is what takes the current reading as level, so the component is switched off, the
    // reading set, and only then switched on again.
    tilt->setEnabled(false);
    engine.input().setAcceleration({0.3f, 0, -0.95f});
    tilt->setEnabled(true);  // Play in tilt mode
    hold(0.3f, 5, 0.1f);
    EXPECT_EQ(right->input, 0.0f) << "held as at the start: level";
    // Measured from the start this is 0.5 - 0.3 = 0.2, past the 0.15 dead zone, and two frames
    // ramp to 0.3.
    hold(0.5f, 2, 0.1f);
    EXPECT_NEAR(right->input, 0.3f, 1e-5f) << "0.2 g more than at the start steers right";
    // The raw 0.1 would lie inside the dead zone; against the starting 0.3 it is -0.2 and steers
    // left.
    hold(0.1f, 1, 0.1f);
    EXPECT_NEAR(left->input, 0.15f, 1e-5f) << "0.2 g less steers left";
}

// Tilt mode where nothing can tilt: on a phone with no motion sensor, or whose motion
// permission the player refused, the player is told once and steers with the buttons.
TEST_F(Tilt, WithNoSensorToReadThePlayerIsToldAndSteersWithTheButtons) {
    struct Case {
        const char* what;
        bool refused;
        float secondsBeforeTold;
        const char* message;
    };
    const Case cases[] = {
        {"no sensor: a first reading is waited for", false, TiltSensor::kGraceSeconds, AccelerometerInput::kNoSensor},
        {"permission refused: at once", true, 0.1f, AccelerometerInput::kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectCarState::Tilt = true;
        SelectCarState::Touch = false;
        tilt->sensor().touchPlatform = true;
        engine.input().setMotionRefused(c.refused);
        // Switching off and on starts the wait afresh. The first case ends with the component
        // disabled by its own fallback.
        tilt->setEnabled(false);
        tilt->setEnabled(true);
        // Stops one frame short of the deadline. For the refused case that is round(0.1 x 10) - 1
        // = 0 frames, so the check shows that enabling alone does not yet change the mode.
        step(static_cast<int>(std::lround(c.secondsBeforeTold * 10)) - 1, 0.1f);
        EXPECT_TRUE(SelectCarState::Tilt) << "told too soon";
        step(2, 0.1f);
        EXPECT_FALSE(SelectCarState::Tilt);
        EXPECT_TRUE(SelectCarState::Touch);
        EXPECT_FALSE(tilt->enabled());
        const auto& toasts = Toasts::of(engine).shown();
        ASSERT_FALSE(toasts.empty());
        EXPECT_EQ(toasts.back().text, c.message);
        const size_t told = toasts.size();
        step(30, 0.1f);
        // The count may shrink as toasts leave the list, but must not grow over three more
        // seconds.
        EXPECT_LE(Toasts::of(engine).shown().size(), told) << "said once";
    }
    SelectCarState::Tilt = false;
    SelectCarState::Touch = true;
    engine.input().setMotionRefused(false);
}

// A desktop without a motion sensor: the steering keys turn an emulated device.
TEST(TiltEmulation, SteeringKeysTiltTheDeviceNoFasterThanAHand) {
    InputState in;
    in.setHasPlayerDevices(true);
    TiltEmulation emulation;
    in.pressButton(actions::kRight);
    emulation.step(in, 0.025f);
    EXPECT_NEAR(in.acceleration().x, 0.2f, 1e-5f) << "8 g per second for 0.025 s";
    // A full second at 8 g per second would go far beyond 0.5, so this shows the limit.
    for (int i = 0; i < 10; ++i) emulation.step(in, 0.1f);
    EXPECT_NEAR(in.acceleration().x, 0.5f, 1e-5f) << "full steering tilt, no further";
    EXPECT_NEAR(glm::length(in.acceleration()), 1.0f, 1e-4f) << "the device turns, gravity stays 1 g";
    in.releaseButton(actions::kRight);
    in.pressButton(actions::kLeft);
    for (int i = 0; i < 10; ++i) emulation.step(in, 0.1f);
    EXPECT_NEAR(in.acceleration().x, -0.5f, 1e-5f);
    in.releaseButton(actions::kLeft);
    // 8 x 0.025 = 0.2 back towards level, from -0.5 to -0.3.
    emulation.step(in, 0.025f);
    EXPECT_NEAR(in.acceleration().x, -0.3f, 1e-5f) << "let go, it levels at the same rate";
}

TEST(TiltEmulation, ARealSensorOrAScriptKeepsTheAcceleration) {
    struct Case {
        const char* what;
        bool devices, sensor;
    };
    for (const Case& c : {Case{"a phone's motion sensor", true, true}, Case{"no keyboard (headless, the QA console)", false, false}}) {
        InputState in;
        in.setHasPlayerDevices(c.devices);
        in.setHasAccelerometer(c.sensor);
        in.setAcceleration({0.3f, 0, -0.95f});
        in.pressButton(actions::kLeft);
        TiltEmulation emulation;
        emulation.step(in, 0.5f);
        // Exact equality holds because the emulation must not write at all; half a second of the
        // left key would otherwise have taken x to -0.5.
        EXPECT_EQ(in.acceleration().x, 0.3f) << c.what;
    }
}

TEST_F(Tilt, OnADesktopTheKeysSteerThroughTheTilt) {
    engine.input().setHasPlayerDevices(true);
    engine.input().setAcceleration({0, 0, -1});
    engine.queueInput([](InputState& in) { in.pressButton(actions::kRight); });
    // Half a second in all. The emulated tilt passes 0.15 within about 0.02 s, and the remaining
    // time at 1.5 per second allows roughly 0.7, well over the 0.2 asked for.
    step(30, 1.0f / 60);
    EXPECT_GT(right->input, 0.2f) << "the emulated tilt passed the dead zone and ramps the right button";
    EXPECT_EQ(left->input, 0.0f);
}

}  // namespace
