// Staging before the run and the Play command, including the switch to tilt steering.
#include "course/AccelerometerInput.h"
#include "course/CarChange.h"
#include "course/CourseTestKit.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/CameraSwitcher.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// SetUp() only registers the scene; the builder runs, and fills the pointers below, when a test
// calls open(). This lets a test set the static game state before the scene loads, but no member
// may be used before open().
class Staging : public CourseTest {
protected:
    void SetUp() override {
        CourseTest::SetUp();
        scenes->add("Course", [this](Engine& e) {
            car = e.createObject("Car");
            car->setTag("Player");
            car->setPosition({0, 0, 0});
            car->addComponent<RigidBody>()->useGravity = false;
            controller = car->addComponent<VehicleController>();
            controller->canControl = true;        // stored ready to drive...
            controller->runEngineAtAwake = true;  // ...with its engine running
            controller->engineRunning = true;
            tilt = car->addComponent<AccelerometerInput>();
            // Tilt steering, the camera switcher and the play button all start switched off, so a
            // test that finds one on knows that staging did it.
            tilt->setEnabled(false);
            rig = e.createObject("CameraRig");
            rig->setPosition({0, 20, -60});
            rig->addComponent<Camera>();
            chase = rig->addComponent<ChaseCamera>();
            switcher = rig->addComponent<CameraSwitcher>();
            switcher->cameraObject = rig;
            switcher->setEnabled(false);
            staging = rig->addComponent<CarChange>();
            play = e.createObject("PlayButton");
            play->setActive(false);
            staging->playButton = play;
        });
    }
    void open() { ASSERT_TRUE(engine.loadSceneNow("Course")); }
    SceneObject *car = nullptr, *rig = nullptr, *play = nullptr;
    VehicleController* controller = nullptr;
    AccelerometerInput* tilt = nullptr;
    ChaseCamera* chase = nullptr;
    CameraSwitcher* switcher = nullptr;
    CarChange* staging = nullptr;
};

TEST_F(Staging, EveryCarWaitsWithoutControlAndEngineUntilPlay) {
    open();
    // The builder leaves this list empty, so staging has to collect the cars itself. ASSERT stops
    // the test before the next line indexes an empty list.
    ASSERT_EQ(staging->objects.size(), 1u);
    EXPECT_EQ(staging->objects[0].get(), car);
    EXPECT_FALSE(controller->canControl);
    EXPECT_FALSE(controller->runEngineAtAwake);
    EXPECT_FALSE(controller->engineRunning);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_EQ(staging->PlayerCar.get(), car);
    EXPECT_EQ(staging->mainCamera.get(), rig);
}

TEST_F(Staging, TheCameraEasesInToFifteenUnitsBehindTheCar) {
    open();
    // With the rig unrotated the target is (0, 1, -15): 15 units back along the view and 1 up.
    const Vec3 target = car->position() - rig->forward() * 15.0f + Vec3(0, 1, 0);
    const Vec3 start = rig->position();
    // From (0, 20, -60) a quarter of the way leads to (0, 15.25, -48.75). A quarter in 0.05 s fits
    // a blend factor of 5 times the frame time.
    step(1, 0.05f);  // covers a quarter of the way
    EXPECT_NEAR(glm::length(rig->position() - glm::mix(start, target, 0.25f)), 0, 1e-3f);
    // If every step leaves three quarters of the remaining distance, nothing measurable is left
    // after 200 steps.
    step(200, 0.05f);
    EXPECT_NEAR(glm::length(rig->position() - target), 0, 1e-2f);
    engine.time().timeScale = 0;
    rig->setPosition(start);
    step(10, 0.05f);
    EXPECT_EQ(rig->position(), start);  // frame time 0: it stays
}

TEST_F(Staging, PlayHandsTheCarToThePlayerAndArmsTheClock) {
    // Leftovers of an earlier run: the flags start out true, so the checks after GAME_PLAY() show
    // that they have been cleared.
    GameOverState::gameOverValue = true;
    LevelCompletedState::LevelCompleteValue = true;
    LevelRunState::skipLevel = true;
    open();
    staging->GAME_PLAY();
    EXPECT_FALSE(play->activeSelf());
    EXPECT_FALSE(staging->selectScreen);
    EXPECT_TRUE(controller->canControl);
    // Starting the engine may take a while, so an engine that is still starting counts as well.
    EXPECT_TRUE(controller->engineRunning || controller->engineStarting);
    EXPECT_TRUE(switcher->enabled());
    EXPECT_EQ(switcher->target.get(), car);
    EXPECT_EQ(chase->playerCar.get(), car);
    EXPECT_EQ(switcher->cameraChangeCount, 0);  // 5 wraps to the chase mode
    EXPECT_TRUE(chase->enabled());
    EXPECT_FALSE(GameOverState::gameOverValue);
    EXPECT_FALSE(LevelCompletedState::LevelCompleteValue);
    EXPECT_TRUE(LevelRunState::Timer);
    EXPECT_FALSE(LevelRunState::skipLevel);
    EXPECT_FALSE(tilt->enabled());  // touch mode
    const Vec3 framed = rig->position();
    // The car moves 30 units away, so a camera that still followed it would have to move. The
    // chase camera is switched off because its own following would hide what staging does.
    car->setPosition({0, 0, 30});
    chase->setEnabled(false);
    step();
    EXPECT_EQ(rig->position(), framed);  // staging no longer moves the camera
}

TEST_F(Staging, PlayInTiltModeEnablesTiltSteeringOnThePlayersCar) {
    // Set before open(), so the mode is already tilt when the scene loads. The previous test
    // covers the opposite case, where the tilt component stays off.
    SelectCarState::Tilt = true;
    SelectCarState::Touch = false;
    open();
    staging->GAME_PLAY();
    EXPECT_TRUE(tilt->enabled());
}

}  // namespace
