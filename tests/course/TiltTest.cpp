// Tilt steering: ramps, the release in the dead zone and its exact boundaries.
#include "course/AccelerometerInput.h"
#include "course/CourseTestKit.h"
#include "course/TiltEmulation.h"
#include "platform/vehicle/ControlButton.h"
#include "state/GameActions.h"

using namespace dune;
using namespace dune::testkit;

namespace {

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
    void hold(float x, int frames, float dt) {
        engine.input().setAcceleration({x, 0, -1});
        step(frames, dt);
    }
    ControlButton *right = nullptr, *left = nullptr;
    AccelerometerInput* tilt = nullptr;
};

TEST_F(Tilt, TiltingRampsTheTiltedSideUpToOneAndLeavesTheOther) {
    left->input = 0.4f;
    hold(0.5f, 1, 0.1f);
    EXPECT_NEAR(right->input, 0.15f, 1e-5f);
    EXPECT_NEAR(left->input, 0.4f, 1e-6f);
    hold(0.5f, 5, 0.1f);  // 0.6 s in all: 0.9
    EXPECT_NEAR(right->input, 0.9f, 1e-5f);
    hold(0.5f, 1, 0.1f);  // past two thirds of a second: held at 1
    EXPECT_EQ(right->input, 1.0f);
    hold(-0.6f, 2, 0.1f);  // a flip that skips the dead zone leaves the right side up
    EXPECT_EQ(right->input, 1.0f);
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
    EXPECT_NEAR(right->input, 0.7f, 1e-5f);
    EXPECT_EQ(left->input, 0.0f);
    hold(0.1f, 3, 0.1f);
    EXPECT_EQ(right->input, 0.0f);
    EXPECT_EQ(log.count(LogLevel::Debug), 4);
    EXPECT_TRUE(log.contains("Test"));
}

TEST_F(Tilt, TheDeadZoneEdgesThemselvesChangeNothing) {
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

TEST(TiltReadout, UsesTheGeneralNumberFormat) {
    EXPECT_EQ(formatGeneral(0.5f), "0.5");
    EXPECT_EQ(formatGeneral(-0.15f), "-0.15");
    EXPECT_EQ(formatGeneral(0), "0");
    EXPECT_EQ(formatGeneral(1e-5f), "1E-05");
}

// A desktop without a motion sensor: the steering keys turn an emulated device.
TEST(TiltEmulation, SteeringKeysTiltTheDeviceNoFasterThanAHand) {
    InputState in;
    in.setHasPlayerDevices(true);
    TiltEmulation emulation;
    in.pressButton(actions::kRight);
    emulation.step(in, 0.025f);
    EXPECT_NEAR(in.acceleration().x, 0.2f, 1e-5f) << "8 g per second for 0.025 s";
    for (int i = 0; i < 10; ++i) emulation.step(in, 0.1f);
    EXPECT_NEAR(in.acceleration().x, 0.5f, 1e-5f) << "full steering tilt, no further";
    EXPECT_NEAR(glm::length(in.acceleration()), 1.0f, 1e-4f) << "the device turns, gravity stays 1 g";
    in.releaseButton(actions::kRight);
    in.pressButton(actions::kLeft);
    for (int i = 0; i < 10; ++i) emulation.step(in, 0.1f);
    EXPECT_NEAR(in.acceleration().x, -0.5f, 1e-5f);
    in.releaseButton(actions::kLeft);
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
        EXPECT_EQ(in.acceleration().x, 0.3f) << c.what;
    }
}

TEST_F(Tilt, OnADesktopTheKeysSteerThroughTheTilt) {
    engine.input().setHasPlayerDevices(true);
    engine.input().setAcceleration({0, 0, -1});
    engine.queueInput([](InputState& in) { in.pressButton(actions::kRight); });
    step(30, 1.0f / 60);
    EXPECT_GT(right->input, 0.2f) << "the emulated tilt passed the dead zone and ramps the right button";
    EXPECT_EQ(left->input, 0.0f);
}

}  // namespace
