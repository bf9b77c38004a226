#include "course/CourseSceneKit.h"
#include "course/CourseTestKit.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AchievementResource.h"
#include "state/CrossSceneState.h"

using namespace dune;
using namespace dune::testkit;

namespace {

class RunController : public CourseTest {
protected:
    // The course is built as car 1's course scene, or under `scene`: a name that names no car
    // leaves the car unchosen when the course is opened straight.
    void open(std::initializer_list<int> levels = {3}, const std::string& scene = "Car1_Level") {
        for (int n : levels) SelectLevelState::levelPlay(n) = true;
        scenes->add(scene, [this](Engine& e) {
            buildCourse(e, c);
            SceneObject* car = e.createObject("Car");
            car->addComponent<RigidBody>()->useGravity = false;
            car->addComponent<VehicleController>();
            chase = e.createObject("CameraRig")->addComponent<ChaseCamera>();
            chase->height = 3;
        });
        scenes->add("SelectCarScene", [](Engine& e) { e.createObject("Garage"); });
        ASSERT_TRUE(engine.loadSceneNow(scene));
    }
    std::string clock() const { return c.clock->text; }
    CourseObjects c;
    ChaseCamera* chase = nullptr;
};

// The 12 and the set `Timer` stand for leftovers of an earlier run, which start-up must wipe.
TEST_F(RunController, StartUpActivatesTheFlaggedLevelSetsItsTargetAndResetsTheClock) {
    LevelRunState::TimerClockValue = 12;
    LevelRunState::Timer = true;
    open({3});
    EXPECT_TRUE(c.root[3]->activeSelf());
    for (int n : {1, 2, 4, 20}) EXPECT_FALSE(c.root[n]->activeSelf()) << n;
    EXPECT_EQ(LevelRunState::TrophyValue, 20);
    EXPECT_EQ(LevelRunState::TimerClockValue, 0);
    EXPECT_FALSE(LevelRunState::Timer);
    EXPECT_FALSE(c.pauseButton->activeSelf());
    EXPECT_EQ(eventsOf("spawn").size(), 2u);  // music and effects
    // The labels are written by the frame update, so their text is read after one frame.
    step();
    EXPECT_EQ(clock(), "0.00");
    EXPECT_EQ(c.trophy->text, "20.00");
}

// Both roots are shown, yet there is one target: level 19's value, 45, wins over level 2's.
TEST_F(RunController, SeveralFlaggedLevelsAreAllShownAndTheHighestSetsTheTarget) {
    open({2, 19});
    EXPECT_TRUE(c.root[2]->activeSelf());
    EXPECT_TRUE(c.root[19]->activeSelf());
    EXPECT_EQ(LevelRunState::TrophyValue, 45);
}

// 33 is left over from before the load; with no flagged level nothing overwrites it.
TEST_F(RunController, WithoutALevelFlagNothingIsShownAndTheTargetStays) {
    LevelRunState::TrophyValue = 33;
    open({});
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(c.root[n]->activeSelf());
    EXPECT_EQ(LevelRunState::TrophyValue, 33);
}

TEST_F(RunController, ClockTicksOnTheFrameAfterPlayAndOnTheFirstFrameAfterEachSecond) {
    open();
    step(10, 0.25f);
    EXPECT_EQ(clock(), "0.00");   // staging
    LevelRunState::Timer = true;  // the Play command
    step(1, 0.25f);
    EXPECT_EQ(clock(), "1.00");
    EXPECT_TRUE(c.pauseButton->activeSelf());
    // The re-arm elapses at the end of the fourth frame of 0.25 s; the fifth frame ticks.
    step(4, 0.25f);
    EXPECT_EQ(clock(), "1.00");
    step(1, 0.25f);
    EXPECT_EQ(clock(), "2.00");
    // Each later second is due a whole second after the one before (at 2, 3, ... s after
    // Play), not a second after the frame that ticked (1.25 s): the third tick comes 2.25 s in.
    step(3, 0.25f);
    EXPECT_EQ(clock(), "2.00");
    step(1, 0.25f);
    EXPECT_EQ(clock(), "3.00");
    step(4 * 4, 0.25f);
    EXPECT_EQ(clock(), "7.00");
}

TEST_F(RunController, TheSameDriveReadsTheSameClockAtEveryFrameRate) {
    // 15.4 s of game time after Play: ticks at 0, 1, ... 15 s, so 16 whatever the frame time;
    // a re-arm counted from the ticking frame would lose about a tick at 30 frames a second.
    for (float dt : {1.0f / 24, 1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(1 / dt);
        open();
        LevelRunState::Timer = true;
        const int frames = static_cast<int>(15.4f / dt);
        step(frames, dt);
        EXPECT_EQ(LevelRunState::TimerClockValue, 16);
    }
}

// The pending second is kept across the pause, not restarted. Two frames pass before it and two
// after it, which completes the wait, and the next frame ticks. The 100 frames in between count
// for nothing.
TEST_F(RunController, PauseFreezesTheClockAndResumeContinuesIt) {
    open();
    LevelRunState::Timer = true;
    step(1, 0.25f);
    step(2, 0.25f);  // half of the pending second
    c.manager->PAUSE();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(c.pausePanel->activeSelf());
    EXPECT_FALSE(c.pauseButton->activeSelf());
    EXPECT_TRUE(engine.app().audioPaused);
    step(100, 0.25f);
    EXPECT_EQ(clock(), "1.00");
    c.manager->PLAY();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(c.pausePanel->activeSelf());
    EXPECT_FALSE(engine.app().audioPaused);
    step(2, 0.25f);
    EXPECT_EQ(clock(), "1.00");
    step(1, 0.25f);
    EXPECT_EQ(clock(), "2.00");
}

// A pause that lands on the frame a second has come due keeps the pause button hidden: the
// pause panel is up, and a second press would pause again over it (and ask for another video).
TEST_F(RunController, APauseOnTheFrameASecondIsDueKeepsThePauseButtonHidden) {
    open();
    LevelRunState::Timer = true;
    step(1, 0.25f);
    step(4, 0.25f);  // the pending second has come due: the next frame ticks
    ASSERT_TRUE(LevelRunState::Timer);
    c.manager->PAUSE();  // pressed in that frame's input step
    step(3, 0.25f);
    EXPECT_TRUE(c.pausePanel->activeSelf());
    EXPECT_FALSE(c.pauseButton->activeSelf()) << "the pause button shows over the pause panel";
    c.manager->PLAY();
    step(1, 0.25f);
    EXPECT_TRUE(c.pauseButton->activeSelf());
}

// 40 frames are 10 s, long enough for many ticks if the panel did not block them.
TEST_F(RunController, AnEndPanelStopsTheClockForTheRestOfTheScene) {
    open();
    LevelRunState::Timer = true;
    step(1, 0.25f);
    c.gameOverPanel->setActive(true);
    step(40, 0.25f);
    EXPECT_EQ(clock(), "1.00");
    EXPECT_TRUE(LevelRunState::Timer);  // the pending wait still re-armed it
}

TEST_F(RunController, EndOfRunHidesTheControlsAndPauseButtonEveryFrame) {
    open();
    LevelRunState::Timer = true;
    LevelCompletedState::LevelCompleteValue = true;  // rolling out after the finish
    c.levelComplete->setActive(true);
    step();
    for (SceneObject* o : {c.gas, c.brake, c.right, c.left, c.pauseButton}) EXPECT_FALSE(o->activeSelf()) << o->name();
    // The last wait re-arms Timer, which no tick clears. Once the roll-out has ended the pause
    // button returns beside the panel; the controls do not.
    step(70);
    EXPECT_FALSE(c.pauseButton->activeSelf());
    LevelCompletedState::LevelCompleteValue = false;
    step();
    EXPECT_TRUE(c.pauseButton->activeSelf());
    EXPECT_FALSE(c.gas->activeSelf());
}

// The sliders are set before the load because the music and effects copies are spawned during
// start-up and take the template's volume at that moment.
TEST_F(RunController, VolumesFollowTheSlidersOnTheTemplates) {
    SelectCarState::MusicVolumeSliderValue = 0.2f;
    SelectCarState::SoundFxVolumeSliderValue = 0.7f;
    SelectCarState::MasterVolumeSliderValue = 0.9f;
    open();
    step();
    EXPECT_FLOAT_EQ(c.music->getComponent<AudioSource>()->volume, 0.2f);
    EXPECT_FLOAT_EQ(c.fx->getComponent<AudioSource>()->volume, 0.7f);
    EXPECT_FLOAT_EQ(engine.app().masterVolume, 0.9f);
    // The playing copies were made from the templates at those volumes.
    int copies = 0;
    // Templates are listed among the scene's objects under the same names as their copies, so they
    // are filtered out.
    for (auto& o : engine.scene().objects())
        if (!o->isTemplate() && (o->name() == "CourseMusic" || o->name() == "CourseFx")) {
            ++copies;
            EXPECT_FLOAT_EQ(o->getComponent<AudioSource>()->volume, o->name() == "CourseMusic" ? 0.2f : 0.7f);
        }
    EXPECT_EQ(copies, 2);
}

// The back key obeys `upgradePanelDownAnimation`, not the animator's state. `UPGRADE` lowers the
// panel and one back press raises it and clears the flag. Input is still handled at time scale 0,
// because frames keep running.
TEST_F(RunController, BackKeyRaisesALoweredUpgradePanelOnce) {
    open();
    auto* anim = c.upgradePanel->getComponent<Animator>();
    engine.queueInput([](InputState& in) { in.pressBack(); });
    step();
    EXPECT_EQ(anim->currentState(), "");  // not lowered: nothing happens
    engine.time().timeScale = 0;
    engine.app().audioPaused = true;
    c.manager->UPGRADE();
    EXPECT_EQ(anim->currentState(), "UpgradePanelDown");
    EXPECT_FALSE(engine.app().audioPaused);  // sound returns, the game stays frozen
    EXPECT_EQ(engine.time().timeScale, 0);
    engine.queueInput([](InputState& in) { in.pressBack(); });
    step();
    EXPECT_EQ(anim->currentState(), "UpgradePanelUp");
    EXPECT_FALSE(c.manager->upgradePanelDownAnimation);
    // Playing the state directly leaves the flag false, which separates the two conditions.
    anim->play("UpgradePanelDown");  // a second back press must not raise it again
    engine.queueInput([](InputState& in) { in.pressBack(); });
    step();
    EXPECT_EQ(anim->currentState(), "UpgradePanelDown");
}

TEST_F(RunController, CommandsPlayTheClickSoundAtTheControllersPlace) {
    open();
    // Start-up has already spawned the music and effects, so the count is taken relative to this
    // point.
    size_t before = eventsOf("spawn").size();
    c.manager->PLAY();
    auto spawns = eventsOf("spawn");
    ASSERT_EQ(spawns.size(), before + 1);
    EXPECT_EQ(spawns.back()["template"], "ClickSound");
}

// `PAUSE` first stops time and sound; `HOME` has to undo both, or the garage would start frozen
// and silent.
TEST_F(RunController, HomeLeavesForTheGarageWithNormalSpeedAndSound) {
    open();
    c.manager->PAUSE();
    c.manager->HOME();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(engine.app().audioPaused);
    EXPECT_EQ(requestedScenes().back(), "SelectCarScene");
}

// The scene name comes from the car flag, and the level flag is left set so that the reloaded
// course shows level 4 again. The panel is hidden within the call, but the load waits for the next
// frame.
TEST_F(RunController, RestartReloadsTheChosenCarsCourseWithTheSameLevel) {
    SelectCarState::car1Play = true;
    open({4});
    GameOverState::gameOverValue = true;
    c.gameOverPanel->setActive(true);
    c.manager->RESTART();
    EXPECT_FALSE(c.gameOverPanel->activeSelf());
    step();
    EXPECT_EQ(requestedScenes().back(), "Car1_Level");
    EXPECT_TRUE(SelectLevelState::Level4_Play);
    EXPECT_EQ(LevelRunState::TimerClockValue, 0);
}

// A course opened with no car chosen chooses the car its scene is named for; a car already
// chosen stays the only one, and a scene named for no car chooses none.
TEST_F(RunController, ACourseOpenedWithoutACarChoosesTheCarItIsNamedFor) {
    struct Case {
        const char* scene;
        int chosenBefore, chosenAfter;
    };
    const Case cases[] = {{"Car4_Level", 0, 4}, {"Car1_Level", 0, 1}, {"Car1_Level", 3, 3}, {"TestCourse", 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.scene) + " with car " + std::to_string(k.chosenBefore));
        for (int n = 1; n <= 5; ++n) SelectCarState::carPlay(n) = n == k.chosenBefore;
        open({3}, k.scene);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(SelectCarState::carPlay(n), n == k.chosenAfter) << n;
    }
}

TEST_F(RunController, RestartWithoutACarLoadsNothingButStillUnpausesTheSound) {
    open({3}, "TestCourse");
    engine.app().audioPaused = true;
    c.manager->RESTART();
    EXPECT_TRUE(requestedScenes().empty() || requestedScenes().back() == "TestCourse");
    EXPECT_FALSE(engine.sceneLoadPending());
    EXPECT_FALSE(engine.app().audioPaused);
}

TEST_F(RunController, TopSpeedIsReportedOnEveryFrameAtOrAbove150) {
    open({3}, "TestCourse");  // no car chosen: the speed rule leaves the value as set here
    VehicleController* car = c.manager->vehicleController.get();
    ASSERT_NE(car, nullptr);
    car->speed = 149.9f;
    step();
    EXPECT_TRUE(reportedAchievements().empty());
    car->speed = 150;
    step(3);
    EXPECT_EQ(reportedAchievements(), std::vector<std::string>(3, AchievementResource::achievement_like_the_wind));
}

// Height can be raised at start-up, on each frame, or both. Level 1 is raised at start-up, 12 and
// 14 by the frame update, 13 by both, and 2 by neither.
TEST_F(RunController, TheChaseCameraIsHeldHighOnLevels1And12To14) {
    struct Case {
        int level;
        float atStart, afterFrame;
    };
    for (Case k : {Case{1, 6, 6}, Case{2, 3, 3}, Case{12, 3, 6}, Case{13, 6, 6}, Case{14, 3, 6}}) {
        SelectLevelState::reset();
        open({k.level});
        EXPECT_EQ(chase->height, k.atStart) << "level " << k.level;
        // Putting the height back to 3 shows whether the frame itself raises it, instead of seeing
        // the start-up value again.
        chase->height = 3;
        step();
        EXPECT_EQ(chase->height, k.level == 1 ? 3 : k.afterFrame) << "level " << k.level;  // level 1: only once
    }
}

TEST(ClockText, IsFixedPointWithTwoDecimals) {
    EXPECT_EQ(formatClock(0), "0.00");
    EXPECT_EQ(formatClock(7), "7.00");
    EXPECT_EQ(formatClock(45), "45.00");
}

}  // namespace
