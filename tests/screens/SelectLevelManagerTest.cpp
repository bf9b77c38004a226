/*
 * Drives a SelectLevelManager in a hand-built scene and checks which level it takes as chosen,
 * what it launches, and how it shows progress and shares. Nothing of the screen exists until
 * open() loads the scene, so saved progress is written before that and button scales after it. A
 * frame then has to run, since that is when scales become the static SelectLevelState flags.
 * Outcomes are read from recorded events, the captured log and the scripted system, so no real
 * scene, store page or share sheet is needed.
 */
#include <gtest/gtest.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/os/BuildSettings.h"
#include "platform/os/FrameworkModel.h"
#include "screens/DestroyAudioSource.h"
#include "screens/ScreenTestKit.h"
#include "screens/SelectLevelManager.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// `screen` stays null until open() has run the builder, so setScale and any direct use of it must
// come after open(); prefs() can be used before.
struct LevelScreen : ::testing::Test {
    ScreenWorld world;
    SelectLevelManager* screen = nullptr;

    void SetUp() override {
        // Only registers the builder; it runs when open() loads the scene. It fills in by hand the
        // object references that the screen works with.
        world.scenes->add("SelectLevel", [this](Engine& e) {
            screen = e.createObject("Levels")->addComponent<SelectLevelManager>();
            SceneObject* overlay = e.createObject("Loading");
            // Starts hidden, so finding it active later proves that PLAY turned it on.
            overlay->setActive(false);
            screen->LoadingScree = overlay;
            // A template rather than an object in the scene: each copy made from it is a "spawn"
            // event, which spawnsOf("Click") counts.
            SceneObject* click = e.createTemplate("Click");
            click->addComponent<DestroyAudioSource>();
            screen->ButtonClickAudioSource = click;
// The level number is pasted into the member names: WIRE(7) fills Level7_Button and
// Level7Star1Fill to Level7Star3Fill. Stars start inactive, so a lit one was lit by the screen.
#define WIRE(n)                                                                                                        \
    screen->Level##n##_Button = e.createObject("Level" #n)->addComponent<Button>();                                    \
    for (ObjectRef * s : {&screen->Level##n##Star1Fill, &screen->Level##n##Star2Fill, &screen->Level##n##Star3Fill}) { \
        *s = e.createObject("Star");                                                                                   \
        (*s)->setActive(false);                                                                                        \
    }
            DUNE_FOR_EACH_LEVEL(WIRE)
#undef WIRE
#define LOCK(n) screen->LockImageLeve##n = e.createObject("Lock" #n);
            DUNE_FOR_EACH_LOCKED_LEVEL(LOCK)
#undef LOCK
        });
    }
    void open() { ASSERT_TRUE(world.engine.loadSceneNow("SelectLevel")); }
    PreferenceStore& prefs() { return world.engine.prefs(); }
    // Scale is what picks a level here, and it has no effect on the flags until the next frame().
    void setScale(int level, float x) { screen->levelButton(level)->gameObject().setLocalScale(Vec3(x, x, 1)); }
    void frame() { world.engine.frame(1.0f / 60); }
};

}  // namespace

// The limit is inclusive: 1.5 chooses the level and 1.49 does not. Chosen and unchosen scales
// alternate on the same button, so a frame must also clear the flag and the button, not just set
// them.
TEST_F(LevelScreen, AButtonIsChosenAndPressableFromScaleOnePointFiveUp) {
    open();
    struct Case {
        float scale;
        bool chosen;
    };
    for (Case c : {Case{1.5f, true}, Case{1.49f, false}, Case{1.6f, true}, Case{1.2f, false}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.scale);
        setScale(7, c.scale);
        frame();
        EXPECT_EQ(SelectLevelState::Level7_Play, c.chosen);
        EXPECT_EQ(screen->levelButton(7)->interactable, c.chosen);
    }
    EXPECT_FALSE(SelectLevelState::Level1_Play);
}

// The scene name comes from the car, not the level: level 5 with car 3 asks for Car3_Level.
TEST_F(LevelScreen, PlayLaunchesAnOpenLevelInTheChosenCarsCourse) {
    prefs().setInt("Level5Unlock", 1);
    SelectCarState::car3Play = true;
    open();
    setScale(5, 1.5f);
    frame();
    // Created after open(), so the list holds only what PLAY asks for and not the loading of the
    // screen itself.
    EventRecorder rec(world.engine);
    screen->PLAY();
    EXPECT_TRUE(screen->LoadingScree->activeSelf());
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"Car3_Level"});
}

// Level 2 has no saved unlock and two car flags are up, so the refusal is written twice, once for
// each car.
TEST_F(LevelScreen, ALockedChosenLevelWritesNotLoadOncePerCarFlag) {
    SelectCarState::car2Play = true;
    SelectCarState::car4Play = true;
    open();
    setScale(2, 1.5f);
    frame();
    EventRecorder rec(world.engine);
    LogCapture log;
    screen->PLAY();
    EXPECT_TRUE(rec.sceneRequests().empty());
    EXPECT_FALSE(screen->LoadingScree->activeSelf());
    int notLoad = 0;
    for (auto& l : log.lines()) notLoad += l.text == "Not Load";
    EXPECT_EQ(notLoad, 2);
}

// No unlock is saved for either level. Level 1 needs none, so the locked level 2 chosen beside it
// does not stop the launch, and just one scene is requested.
TEST_F(LevelScreen, LevelOneIsAlwaysOpenAndCountsWhenTwoButtonsAreChosen) {
    SelectCarState::car1Play = true;
    open();
    setScale(1, 1.5f);
    setScale(2, 1.5f);
    frame();
    EventRecorder rec(world.engine);
    screen->PLAY();
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"Car1_Level"});
    EXPECT_TRUE(SelectLevelState::Level2_Play);
}

TEST_F(LevelScreen, ALevelButtonClicksTwiceAndLaunches) {
    SelectCarState::car1Play = true;
    open();
    // The click is bound by object handle, component name and method name, so it goes through the
    // same lookup as a binding stored in a scene.
    screen->levelButton(1)->onClick = {{screen->gameObject().handle(), "SelectLevelManager", "Level1"}};
    setScale(1, 1.6f);
    frame();
    EventRecorder rec(world.engine);
    screen->levelButton(1)->click();
    // One press gives two click sounds but a single scene request.
    EXPECT_EQ(rec.spawnsOf("Click"), 2);
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"Car1_Level"});
}

// Progress is saved before open() and no frame is run, so loading alone must set the images. Star
// values 1 to 3 light that many from the left, while 4 and -1 light none instead of being clamped.
// Only an unlock value of exactly 1 removes the lock; 2 leaves it in place.
TEST_F(LevelScreen, StarsAndLocksFollowTheSavedProgress) {
    prefs().setInt("Level7StarValue", 2);
    prefs().setInt("Level8StarValue", 4);
    prefs().setInt("Level9StarValue", -1);
    prefs().setInt("Level1StarValue", 3);
    prefs().setInt("Level2Unlock", 1);
    prefs().setInt("Level3Unlock", 2);
    open();
    auto shown = [&](int n) {
        std::vector<bool> s;
        for (int i = 1; i <= 3; ++i) s.push_back(screen->starImage(n, i)->activeSelf());
        return s;
    };
    EXPECT_EQ(shown(7), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shown(8), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(shown(9), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(shown(1), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(screen->lockImage(2)->activeSelf());
    EXPECT_TRUE(screen->lockImage(3)->activeSelf());
}

TEST_F(LevelScreen, TheBackKeyQuitsAndBackReturnsToTheGarage) {
    open();
    EventRecorder rec(world.engine);
    // Queued input reaches the screen in the next frame. Quitting is only a request flag, so the
    // test can go on to call BACK.
    world.engine.queueInput([](InputState& in) { in.pressBack(); });
    frame();
    EXPECT_TRUE(world.engine.app().quitRequested);
    screen->BACK();
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"SelectCarScene"});
}

TEST_F(LevelScreen, RateUsOpensTheProductPageAndBothShareCommandsStartTheSameIntent) {
    open();
    const std::string page = "https://" + std::string(build::storeHost()) + "/store/apps/details?id=" +
                             std::string(build::applicationId());
    EventRecorder rec(world.engine);
    screen->RATE_US();
    screen->SHARE();
    screen->FACEBOOK();
    EXPECT_EQ(world.os->openedUrls(), std::vector<std::string>{page});
    auto intents = rec.of("intent");
    ASSERT_EQ(intents.size(), 2u);
    // The whole event is compared, so an extra, missing or changed field fails as well.
    const nlohmann::json expected = {{"event", "intent"},
                                     {"action", "android.intent.action.SEND"},
                                     {"type", "text/plain"},
                                     {"extras", {{"android.intent.extra.SUBJECT", "Dunebolt"}, {"android.intent.extra.TEXT", page}}},
                                     {"started", true}};
    EXPECT_EQ(intents[0], expected);
    EXPECT_EQ(intents[1], expected);
    EXPECT_EQ(rec.spawnsOf("Click"), 3);
}

// With no receiver, SHARE must still return normally: the failure shows up as one error line and
// no intent is started.
TEST_F(LevelScreen, AShareNobodyCanReceiveEndsQuietlyWithOneErrorLine) {
    open();
    world.bridge->setReceiverAvailable(false);
    LogCapture log;
    screen->SHARE();
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(world.bridge->started().empty());
}
