// Tilt steering: ramps, the release in the dead zone and its exact boundaries.
#include "course/AccelerometerInput.h"
#include "course/CourseTestKit.h"
#include "platform/vehicle/ControlButton.h"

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

}  // namespace
