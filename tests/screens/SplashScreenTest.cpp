/*
 * Runs the splash scene from its sign-in and video request to the moment it hands over to the
 * garage. The fixture builds a bar, a label and the manager that drives them, and the tests step
 * frames and compare fill, text and scene requests. Loading the garage replaces those objects, so
 * a test that reaches it reads the final fill from the fixture's own copy instead. One further
 * test checks the number formatting alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/UiWidgets.h"
#include "screens/NumberFormat.h"
#include "screens/SplashScreenManager.h"
#include "screens/ScreenTestKit.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Reads the bar at the end of every frame of the splash scene, after its update and before a
// scene load requested in that frame replaces it: the test never touches the replaced scene.
struct BarProbe : Component {
    // Both pointers are set while the scene is built and must be valid before the first frame,
    // since lateUpdate follows them unchecked.
    Image* bar = nullptr;
    float* lastFill = nullptr;
    void lateUpdate() override { *lastFill = bar->fillAmount(); }
};

struct SplashFixture : ::testing::Test {
    ScreenWorld world;
    Image* bar = nullptr;
    Text* label = nullptr;
    // Lives in the fixture, so it outlasts the scene; -1 is no possible fill and shows that no
    // frame has been probed yet.
    float lastFill = -1;
    void SetUp() override {
        // The pointers to the bar and label are filled in when the scene is loaded, and are good
        // only while the splash scene stands.
        world.scenes->add("Splash", [this](Engine& e) {
            bar = e.createObject("Bar")->addComponent<Image>();
            auto* probe = e.createObject("Probe")->addComponent<BarProbe>();
            probe->bar = bar;
            probe->lastFill = &lastFill;
            bar->setFillAmount(0);
            label = e.createObject("Percent")->addComponent<Text>();
            auto* splash = e.createObject("Splash")->addComponent<SplashScreenManager>();
            splash->content = bar;
            splash->contentText = label;
        });
    }
};

}  // namespace

// Halves are the deciding cases: 100 * 0.125 is exactly 12.5 and gives 13, while -2.5 goes to -3,
// not -2.
TEST(SplashLabel, WholeNumberFormatRoundsHalvesAwayFromZero) {
    EXPECT_EQ(formatWhole(100 * 0.125f), "13");
    EXPECT_EQ(formatWhole(100 * 0.124f), "12");
    EXPECT_EQ(formatWhole(100 * 0.37f), "37");
    EXPECT_EQ(formatWhole(-2.5f), "-3");
    EXPECT_EQ(formatWhole(0), "0");
}

TEST_F(SplashFixture, StartKeepsTheScreenAwakeAsksForTheVideoAndSignsIn) {
    // Has to come before the load, because the video is asked for during it.
    world.videoAds->setReady("showVideo", true);
    EventRecorder rec(world.engine);
    ASSERT_TRUE(world.engine.loadSceneNow("Splash"));
    EXPECT_EQ(world.engine.app().sleepTimeout, -1);
    ASSERT_EQ(world.videoAds->shown(), std::vector<std::string>{"showVideo"});
    std::vector<std::string> ops;
    for (auto& e : rec.of("social")) ops.push_back(e["op"]);
    EXPECT_EQ(ops, (std::vector<std::string>{"debugLog", "activate", "authenticate"}));
    EXPECT_TRUE(world.social->localUserAuthenticated());
}

TEST_F(SplashFixture, BarFillsInFiveSecondsAndOpensTheGarageOneFrameAfterTheLabelReads100) {
    ASSERT_TRUE(world.engine.loadSceneNow("Splash"));
    EventRecorder rec(world.engine);
    // A tenth of a second out of five is 0.1 / 5 = 0.02 of the bar, hence 2 %.
    world.engine.frame(0.1f);
    EXPECT_EQ(label->text, "2 %");
    for (int i = 1; i < 10; ++i) world.engine.frame(0.1f);
    EXPECT_EQ(label->text, "20 %");
    for (int i = 10; i < 50; ++i) world.engine.frame(0.1f);
    // Fifty single-precision steps of 0.02 stay just below a full bar.
    EXPECT_LT(bar->fillAmount(), 1.0f);
    // The label rounds to a whole number, so it reads 100 while the fill is still a hair under 1
    // and no scene has been requested.
    EXPECT_EQ(label->text, "100 %");
    EXPECT_TRUE(rec.sceneRequests().empty());
    world.engine.frame(0.1f);  // the bar fills and the garage replaces the splash at this frame's end
    EXPECT_EQ(lastFill, 1.0f);
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"SelectCarScene"});
    EXPECT_EQ(world.engine.scene().name(), "SelectCarScene");
}

TEST_F(SplashFixture, AStallFillsTheBarAtOnceAndOpensTheGarageInThatFrame) {
    ASSERT_TRUE(world.engine.loadSceneNow("Splash"));
    EventRecorder rec(world.engine);
    // One frame of 5 seconds adds 5 / 5 = 1, so filling and the scene request fall in the same
    // frame.
    world.engine.frame(5.0f);
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"SelectCarScene"});
    EXPECT_EQ(world.engine.scene().name(), "SelectCarScene");
}

TEST_F(SplashFixture, AFailedSignInChangesNothing) {
    world.social->setAuthAnswer(false);
    ASSERT_TRUE(world.engine.loadSceneNow("Splash"));
    EXPECT_FALSE(world.social->localUserAuthenticated());
    world.engine.frame(2.5f);
    EXPECT_EQ(label->text, "50 %");
}
