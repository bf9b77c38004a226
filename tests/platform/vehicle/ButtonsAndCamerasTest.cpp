/*
 * Checks the control buttons and the two components that move the camera, by building small scenes
 * in code and stepping the engine frame by frame. A button turns being held into an input that
 * glides between 0 and 1. The switcher counts through the camera views, attaching or detaching the
 * camera and turning the chase camera on or off as it goes. Both camera components sit on one
 * object, so a test can watch how they hand it over.
 */
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/physics/Collider.h"
#include "platform/vehicle/CameraSwitcher.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ControlButton.h"

using namespace dune;

namespace {

struct Stage {
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    // The scene is built before this returns, so pointers that the build function stores in a
    // test's locals can be used right after the call.
    void load(std::function<void(Engine&)> build) {
        scenes->add("S", std::move(build));
        engine.setSceneSource(scenes);
        engine.loadSceneNow("S");
    }
    void run(float seconds, float dt = 1.0f / 60) {
        // Adding 0.5 rounds to the nearest frame count: 0.25 s gives 15 frames and 1/60 s gives 1.
        // Without it, a quotient just below 1 would run no frame at all.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) engine.frame(dt);
    }
};

TEST(ControlButton, MovesTowardItsTargetAtItsSensitivity) {
    Stage s;
    ControlButton* b = nullptr;
    s.load([&](Engine& e) { b = e.createObject("Gas")->addComponent<ControlButton>(); });
    // Sensitivity is the change in input per second, so 0.25 s at 2 gives 0.5. One frame moves the
    // input by about 0.033, more than the 0.02 allowed below, so a frame too many or too few fails
    // the test.
    b->sensitivity = 2;
    b->setHeld(ControlButton::Source::Pointer, true);
    s.run(0.25f);
    EXPECT_NEAR(b->input, 0.5f, 0.02f);
    s.run(1);
    EXPECT_EQ(b->input, 1.0f) << "clamped at 1";
    b->setHeld(ControlButton::Source::Pointer, false);
    s.run(0.25f);
    EXPECT_NEAR(b->input, 0.5f, 0.02f);
    s.run(1);
    EXPECT_EQ(b->input, 0.0f);
}

// Each source's hold is kept separately, so the pointer letting go leaves the script's hold in
// force. No frame runs here: pressing follows setHeld at once.
TEST(ControlButton, PressedWhileAnySourceHoldsIt) {
    Stage s;
    ControlButton* b = nullptr;
    s.load([&](Engine& e) { b = e.createObject("Gas")->addComponent<ControlButton>(); });
    b->setHeld(ControlButton::Source::Pointer, true);
    b->setHeld(ControlButton::Source::Script, true);
    b->setHeld(ControlButton::Source::Pointer, false);
    EXPECT_TRUE(b->pressing);
    b->setHeld(ControlButton::Source::Script, false);
    EXPECT_FALSE(b->pressing);
}

TEST(ControlButton, HeldWhileItsActionIsHeldAndShown) {
    Stage s;
    ControlButton *gas = nullptr, *brake = nullptr;
    s.load([&](Engine& e) {
        gas = e.createObject("Gas")->addComponent<ControlButton>();
        gas->action = "Gas";
        brake = e.createObject("Brake")->addComponent<ControlButton>();
        brake->action = "Brake";
    });
    // Queued input takes effect when frames run, so each change is followed by a run before the
    // buttons are checked.
    s.engine.queueInput([](InputState& in) { in.pressButton("Gas"); });
    s.run(0.5f);
    EXPECT_TRUE(gas->pressing);
    EXPECT_EQ(gas->input, 1.0f);
    EXPECT_FALSE(brake->pressing) << "only the button of the held action";
    EXPECT_EQ(brake->input, 0.0f);
    // Hiding the button ends the press at once, with no frame in between, although the Gas action
    // is still down.
    gas->gameObject().setActive(false);
    EXPECT_FALSE(gas->pressing) << "a hidden button is not held by its action";
    gas->gameObject().setActive(true);
    s.engine.queueInput([](InputState& in) { in.releaseButton("Gas"); });
    s.run(0.5f);
    EXPECT_FALSE(gas->pressing);
    EXPECT_EQ(gas->input, 0.0f);
}

TEST(ControlButton, HiddenOrPausedItKeepsWhatOthersWrite) {
    Stage s;
    ControlButton* b = nullptr;
    s.load([&](Engine& e) { b = e.createObject("Left")->addComponent<ControlButton>(); });
    b->gameObject().setActive(false);
    b->input = 0.7f;  // written by tilt steering
    s.run(0.5f);
    EXPECT_EQ(b->input, 0.7f);
    b->gameObject().setActive(true);
    s.engine.time().timeScale = 0;
    // The engine still steps 30 frames here, but at time scale 0 no game time passes.
    s.run(0.5f);
    EXPECT_EQ(b->input, 0.7f) << "at game speed 0 the pedals stand still";
    s.engine.time().timeScale = 1;
    // Shown, with time running and nothing holding it, the button takes its input back and brings
    // the 0.7 down to 0.
    s.run(0.5f);
    EXPECT_EQ(b->input, 0.0f);
}

// The camera starts well away from the car at (10, 0, 20), so it has to travel to its place, and
// tests run a few seconds before they measure where it rests.
struct CameraStage : Stage {
    SceneObject *car = nullptr, *rig = nullptr;
    ChaseCamera* chase = nullptr;
    CameraSwitcher* switcher = nullptr;
    CameraStage() {
        load([&](Engine& e) {
            car = e.createObject("Car");
            car->setPosition({10, 0, 20});
            rig = e.createObject("Camera");
            rig->setPosition({0, 30, -40});
            chase = rig->addComponent<ChaseCamera>();
            chase->playerCar = car;
            switcher = rig->addComponent<CameraSwitcher>();
            switcher->target = car;
        });
    }
};

TEST(ChaseCamera, SettlesBehindAndAboveTheCarLookingAtIt) {
    CameraStage s;
    s.car->setRotation(quatFromEulerDegrees({0, 90, 0}));  // facing +x
    s.run(5);
    Vec3 p = s.rig->position();
    // A turn of 90 degrees about y points the car along +x, so behind it means a smaller x while z
    // stays at the car's 20.
    EXPECT_NEAR(p.x, 10 - s.chase->distance, 0.1f);
    EXPECT_NEAR(p.z, 20, 0.1f);
    EXPECT_NEAR(p.y, s.chase->height, 0.1f);
    // The camera aims one unit above the car's origin. A dot product above 0.999 means it is
    // within about 2.6 degrees of that point.
    Vec3 toCar = glm::normalize(s.car->position() + Vec3(0, 1, 0) - p);
    EXPECT_GT(glm::dot(s.rig->forward(), toCar), 0.999f) << "the camera looks along its +z at the car";
    // Disabled, it leaves the camera where it is.
    s.chase->setEnabled(false);
    s.car->setPosition({100, 0, 100});
    s.run(1);
    EXPECT_NEAR(glm::distance(s.rig->position(), p), 0.0f, 1e-4f);
}

TEST(ChaseCamera, ComesInFrontOfAWallBehindTheCarAndEasesBackOutOnceItIsGone) {
    CameraStage s;
    // A wall across the line from the car (z 20) to the camera (8 behind), its near face at z 15.
    SceneObject* wall = s.engine.createObject("Wall");
    // Switched off before the collider is added, so the camera first settles at its full distance
    // and settledZ is measured without the wall.
    wall->setActive(false);
    wall->setPosition({10, 0, 14});
    // Centred on z 14 and 2 deep, the box reaches from z 13 to 15, between the car at 20 and the
    // settled camera near 12.
    wall->addComponent<BoxCollider>()->size = {20, 20, 2};
    s.run(5);
    const float settledZ = s.rig->position().z;
    ASSERT_NEAR(settledZ, 20 - s.chase->distance, 0.1f);
    wall->setActive(true);
    // Exactly one frame: coming forward must not be smoothed, or the camera would spend some
    // frames behind the wall.
    s.run(1.0f / 60);
    EXPECT_GT(s.rig->position().z, 15 + s.chase->collisionRadius - 0.1f) << "in front of the wall on the next frame";
    EXPECT_LT(s.rig->position().z, 20);
    const Vec3 toCar = glm::normalize(s.car->position() - s.rig->position());
    EXPECT_GT(glm::dot(s.rig->forward(), toCar), 0.9f) << "still looking at the car";
    s.run(2);
    EXPECT_GT(s.rig->position().z, 15) << "stays in front while the wall stands";
    wall->setActive(false);
    s.run(1.0f / 60);
    // After one frame the camera must still be more than one unit short of its resting place; the
    // full way back is checked only after 4 more seconds.
    EXPECT_GT(s.rig->position().z, settledZ + 1) << "eases out, no jump back";
    s.run(4);
    EXPECT_NEAR(s.rig->position().z, settledZ, 0.1f);
}

TEST(CameraSwitcher, CountsWrapToTheChaseViewWithTheCameraDetached) {
    CameraStage s;
    s.switcher->cameraChangeCount = 1;
    s.switcher->ChangeCamera();  // 2: hood
    EXPECT_EQ(s.switcher->cameraChangeCount, 2);
    EXPECT_EQ(s.rig->parent(), s.car);
    EXPECT_FALSE(s.chase->enabled());
    // 4 is the last view, 5 and 9 are beyond the range. All must go to 0: from 5, a plain
    // remainder would give 6 % 5 = 1, so too high a count has to reset and not wrap by division.
    for (int start : {4, 5, 9}) {
        s.switcher->cameraChangeCount = start;
        s.switcher->ChangeCamera();
        EXPECT_EQ(s.switcher->cameraChangeCount, 0) << "from " << start;
        EXPECT_TRUE(s.chase->enabled());
        EXPECT_EQ(s.rig->parent(), nullptr);
    }
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int e : expected) {
        s.switcher->ChangeCamera();
        EXPECT_EQ(s.switcher->cameraChangeCount, e);
        s.run(0.1f);
    }
    EXPECT_FALSE(s.chase->enabled()) << "the orbit view is not the chase view";
}

TEST(CameraSwitcher, ItsActionStepsToTheNextViewWhileEnabled) {
    CameraStage s;
    s.engine.queueInput([](InputState& in) { in.tap("NextCamera"); });
    s.run(0.1f);
    EXPECT_EQ(s.switcher->cameraChangeCount, 1);
    s.engine.queueInput([](InputState& in) { in.pressButton("NextCamera"); });
    // Half a second is 30 frames with the button down, and the count goes up by one only.
    s.run(0.5f);
    EXPECT_EQ(s.switcher->cameraChangeCount, 2) << "once per press, not per frame held";
    // Released first, so that the tap below is a fresh press and only the disabled switcher can be
    // the reason it has no effect.
    s.engine.queueInput([](InputState& in) { in.releaseButton("NextCamera"); });
    s.switcher->setEnabled(false);
    s.engine.queueInput([](InputState& in) { in.tap("NextCamera"); });
    s.run(0.1f);
    EXPECT_EQ(s.switcher->cameraChangeCount, 2) << "a disabled switcher (staging) ignores it";
}

TEST(CameraSwitcher, TopViewLooksDownOnTheCar) {
    CameraStage s;
    // One step from 3 leads to view 4, the top view.
    s.switcher->cameraChangeCount = 3;
    s.switcher->ChangeCamera();
    // Six frames are enough because this view places the camera directly: it started at x 0 and
    // must be within 0.001 of the car's x. The car stands at y 0, so the camera's y can be
    // compared with topHeight itself.
    s.run(0.1f);
    EXPECT_NEAR(s.rig->position().x, 10, 1e-3f);
    EXPECT_NEAR(s.rig->position().y, s.switcher->topHeight, 1e-3f);
    EXPECT_LT(s.rig->forward().y, -0.99f);
}

}  // namespace
