// Ground contacts, the 2-second game over and the advertisement rotation across scene loads.
#include "course/CourseTestKit.h"
#include "course/GameOver.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "services/InterstitialLoader.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Tests the crash sequence without real contacts: each test calls onCollisionEnter itself with the
// object that was hit. The ground is on the "Plane" layer and the road is not, which is the
// difference the component goes by.
class Crash : public CourseTest {
protected:
    void SetUp() override {
        // Has to come first, because videoAds() below needs the services that the base installs.
        CourseTest::SetUp();
        // The builder runs at every load and overwrites the fixture's pointers, so after open()
        // they refer to the newest scene. A pointer copied before a reload must not be used after
        // it.
        scenes->add("Course", [this](Engine& e) {
            panel = e.createObject("GameOverPanel");
            panel->setActive(false);
            for (int i = 0; i < 3; ++i) effect[i] = e.createTemplate("Explosion" + std::to_string(i));
            ground = e.createObject("Ground");
            ground->setLayer(Layers::nameToLayer("Plane"));
            road = e.createObject("Road");
            car = e.createObject("Car");
            car->setTag("Player");
            // Without gravity the car stays where a test puts it and makes no contacts by falling.
            car->addComponent<RigidBody>()->useGravity = false;
            crash = car->addComponent<GameOver>();
            loader = car->addComponent<InterstitialLoader>();
            crash->GameOverPanel = panel;
            crash->ParticleSystem0 = effect[0];
            crash->ParticleSystem1 = effect[1];
            crash->ParticleSystem2 = effect[2];
        });
        videoAds().setReady("default", true);
    }
    void open() { ASSERT_TRUE(engine.loadSceneNow("Course")); }
    Collision contactWith(SceneObject* o) {
        Collision c;
        c.other = o->handle();
        return c;
    }
    int spawnsOf(const std::string& name) const {
        int n = 0;
        for (auto& e : eventsOf("spawn")) n += e["template"] == name;
        return n;
    }
    // How the first game over of each of several scene loads advertised: "video" or "interstitial".
    std::string crashAndAdvertise() {
        // Events and created interstitials add up over the whole test, so the counts from before
        // the load are kept and only growth beyond them is credited to this crash.
        size_t videos = eventsOf("ad.show").size(), created = interstitials().created();
        open();
        crash->onCollisionEnter(contactWith(ground));
        // 130 frames are about 2.17 seconds, just past the two-second delay.
        step(130);
        if (eventsOf("ad.show").size() > videos) return "video";
        if (size_t(interstitials().created()) > created) return "interstitial";
        return "none";
    }

    SceneObject *panel = nullptr, *effect[3] = {}, *ground = nullptr, *road = nullptr, *car = nullptr;
    GameOver* crash = nullptr;
    InterstitialLoader* loader = nullptr;
};

TEST_F(Crash, GroundContactExplodesAtOnceAndEndsTheRunTwoSecondsLater) {
    open();
    car->setPosition({3, 4, 5});
    crash->onCollisionEnter(contactWith(ground));
    EXPECT_EQ(spawnsOf("Explosion0"), 1);
    step(119);  // 1.983 s
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(GameOverState::gameOverValue);
    // Frame 121, about 2.017 seconds. Checking one frame on each side of the two seconds avoids a
    // verdict at the exact limit, where float sums could go either way.
    step(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(GameOverState::gameOverValue);
    EXPECT_EQ(car->getComponent<RigidBody>()->constraints, kFreezeAll);
    EXPECT_EQ(spawnsOf("Explosion1"), 1);
    EXPECT_EQ(spawnsOf("Explosion2"), 1);
    EXPECT_EQ(GameOverState::adCounter, 1);
}

TEST_F(Crash, PausingWithinTheDelayPostponesTheGameOver) {
    open();
    crash->onCollisionEnter(contactWith(ground));
    step(60);
    engine.time().timeScale = 0;
    // Five real seconds at time scale 0 add nothing to the delay. One second has run before the
    // pause, and the 61 frames after it complete the two.
    step(300);
    EXPECT_FALSE(panel->activeSelf());
    engine.time().timeScale = 1;
    step(61);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(Crash, SeveralContactsEachRunTheSequenceButAdvertiseOnce) {
    open();
    for (int i = 0; i < 3; ++i) {
        crash->onCollisionEnter(contactWith(ground));
        step(20);
    }
    EXPECT_EQ(spawnsOf("Explosion0"), 3);
    // The contacts come at frames 0, 20 and 40, and their game overs at about 120, 140 and 160.
    // Frame 180 is past them all.
    step(120);
    EXPECT_EQ(spawnsOf("Explosion1"), 3);
    EXPECT_EQ(spawnsOf("Explosion2"), 3);
    EXPECT_EQ(GameOverState::adCounter, 3);
    // Three game overs raise the scene's count to 3, but the rotation moves only once, from 1 to
    // 2.
    EXPECT_EQ(GameOverState::adCounterRandom, 2);
    EXPECT_EQ(interstitials().created(), 1);
    EXPECT_TRUE(eventsOf("ad.show").empty());
}

TEST_F(Crash, OnlyTheGroundPlaneCountsAndNotDuringTheRollOut) {
    open();
    crash->onCollisionEnter(contactWith(road));
    // The road was refused for its layer; the ground contact below is refused for this flag. The
    // zero explosions checked at the end cover both.
    LevelCompletedState::LevelCompleteValue = true;
    crash->onCollisionEnter(contactWith(ground));
    step(150);
    EXPECT_EQ(spawnsOf("Explosion0"), 0);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Crash, AdvertisementRotationRunsOverTheWholeProcess) {
    std::vector<std::string> kinds;
    // Each load advertises once and moves the rotation from 1 up to 9 in the end. The values 3 and
    // 7 bring the video, hence the third and seventh places in the list.
    for (int i = 0; i < 8; ++i) kinds.push_back(crashAndAdvertise());
    EXPECT_EQ(kinds, (std::vector<std::string>{"interstitial", "interstitial", "video", "interstitial", "interstitial",
                                               "interstitial", "video", "interstitial"}));
    EXPECT_EQ(GameOverState::adCounterRandom, 9);
}

TEST_F(Crash, ASecondGameOverInTheVideoSceneShowsNothingAndKeepsTheRotation) {
    // 3 is a video's turn. The first game over shows it and moves the rotation to 4; the second,
    // in the same scene, adds no video and leaves it at 4.
    GameOverState::adCounterRandom = 3;
    open();
    crash->onCollisionEnter(contactWith(ground));
    step(130);
    crash->onCollisionEnter(contactWith(ground));
    step(130);
    EXPECT_EQ(eventsOf("ad.show").size(), 1u);
    EXPECT_EQ(GameOverState::adCounterRandom, 4);
    open();  // a restart resets the scene's count only
    EXPECT_EQ(GameOverState::adCounter, 0);
    EXPECT_EQ(GameOverState::adCounterRandom, 4);
}

TEST_F(Crash, AContactBeforeTheFinishStillEndsTheRunWhileTheFinishPanelIsUp) {
    open();
    crash->onCollisionEnter(contactWith(ground));
    step(30);
    // The flag is consulted at the moment of contact and not when the delay runs out. Raised 30
    // frames after the contact, it no longer stops the game over.
    LevelCompletedState::LevelCompleteValue = true;  // the finish a moment later
    step(100);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
