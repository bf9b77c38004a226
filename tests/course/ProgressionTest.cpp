// Next Level, the first-completion award and the level skip earned by a video.
#include "course/CourseSceneKit.h"
#include "course/CourseTestKit.h"
#include "state/CrossSceneState.h"

using namespace dune;
using namespace dune::testkit;

namespace {

// Drives the course scene's manager through the next-level step, the skip earned by a rewarded
// video, and the free-coins and pause videos, then checks the saved coins and keys, the chosen
// level and the scene requests. The car and level choices are static state and are set before the
// scene loads; open() does both. A video's result arrives when the test delivers it, and a skip
// earned that way moves the level on during a later step(). Scene loads asked for by the manager
// are likewise pending until a step.
class Progression : public CourseTest {
protected:
    void open(int level) {
        SelectCarState::car2Play = true;
        SelectLevelState::levelPlay(level) = true;
        // NEXTLEVEL() asks for this same scene again, so the builder runs a second time within one
        // test. Emptying c first keeps pointers to the old scene's objects from surviving into the
        // new one.
        scenes->add("Car2_Level", [this](Engine& e) { c = {}; buildCourse(e, c); });
        ASSERT_TRUE(engine.loadSceneNow("Car2_Level"));
    }
    // Returns 0 when no level is chosen. With two flags set, say 3 and 7, the check fails at 7
    // because chosen already holds 3, and the higher number is returned.
    int chosenLevel() const {
        int chosen = 0;
        for (int n = 1; n <= 20; ++n)
            if (SelectLevelState::levelPlay(n)) {
                EXPECT_EQ(chosen, 0) << "two levels chosen";
                chosen = n;
            }
        return chosen;
    }
    CourseObjects c;
};

struct AwardCase {
    int level;
    int coinsBefore;
    int coinsAfter;
    int next;
};

TEST_F(Progression, NextLevelPaysTheFirstCompletionAwardAndMovesTheChoiceOn) {
    for (AwardCase k : {AwardCase{1, 2000, 2500, 2}, AwardCase{1, 0, 500, 2}, AwardCase{2, 7000, 7500, 3},
                        AwardCase{19, 100, 600, 20}, AwardCase{20, 100, 600, 1}}) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        // The level flags are static and outlive a case: the first one leaves level 2 chosen, so
        // opening level 1 again without a reset would leave two levels chosen.
        SelectLevelState::reset();
        // The first two rows both play level 1. Its completion key, written by the first, would
        // withhold the 500 coins from the second if the preferences were kept.
        engine.setPrefs(PreferenceStore::inMemory());  // a fresh installation per case
        setPrefs(prefkeys::kTotalCoins, k.coinsBefore);
        open(k.level);
        c.levelComplete->setActive(true);
        c.manager->NEXTLEVEL();
        EXPECT_FALSE(c.levelComplete->activeSelf());
        EXPECT_TRUE(c.pauseButton->activeSelf());
        EXPECT_EQ(prefs(prefkeys::kTotalCoins), k.coinsAfter);
        EXPECT_EQ(prefs(prefkeys::levelComplete(k.level)), 1);
        EXPECT_EQ(chosenLevel(), k.next);
        EXPECT_EQ(prefs(prefkeys::levelUnlock(k.next)), 0);  // unlocking is the finish's
        // The step carries out the requested load, which refills c, so the root checked below
        // belongs to the rebuilt scene.
        step();
        EXPECT_EQ(requestedScenes().back(), "Car2_Level");
        EXPECT_TRUE(c.root[k.next]->activeSelf());
    }
}

TEST_F(Progression, TheAwardIsPaidOncePerLevel) {
    setPrefs(prefkeys::kTotalCoins, 900);
    setPrefs(prefkeys::levelComplete(5), 1);
    open(5);
    c.manager->NEXTLEVEL();
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 900);
    EXPECT_EQ(chosenLevel(), 6);
}

TEST_F(Progression, NextLevelWithNoLevelShownChangesNoChoiceAndPaysNothing) {
    SelectCarState::car2Play = true;
    scenes->add("Car2_Level", [this](Engine& e) { buildCourse(e, c); });
    ASSERT_TRUE(engine.loadSceneNow("Car2_Level"));
    c.manager->NEXTLEVEL();
    EXPECT_EQ(chosenLevel(), 0);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 0);
    EXPECT_TRUE(engine.sceneLoadPending());
}

TEST_F(Progression, AFinishedSkipVideoAdvancesOnTheNextFrameAndOpensOnlyTheLevelItMovesTo) {
    setPrefs(prefkeys::kTotalCoins, 300);
    open(7);
    videoAds().setReady("rewardedVideo", true);
    c.gameOverPanel->setActive(true);  // whatever panel is up
    c.manager->SKIP_LEVEL();
    EXPECT_TRUE(LevelRunState::skipLevel);
    ASSERT_EQ(eventsOf("ad.show").size(), 1u);
    EXPECT_EQ(eventsOf("ad.show")[0]["placement"], "rewardedVideo");
    // Delivery only raises skipLevelVideo; the manager acts on the flag and clears it in the step
    // below.
    ASSERT_TRUE(videoAds().deliverOldest(ShowResult::Finished));
    EXPECT_TRUE(c.manager->videoAds->skipLevelVideo);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 300);  // the video paid no coins
    step();
    EXPECT_FALSE(c.manager->videoAds->skipLevelVideo);
    EXPECT_EQ(chosenLevel(), 8);
    EXPECT_EQ(prefs(prefkeys::levelComplete(7)), 1);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 800);  // level 7's first-completion award
    EXPECT_EQ(prefs(prefkeys::levelStarValue(7)), 0);
    EXPECT_EQ(prefs(prefkeys::levelUnlock(7)), 0);  // the skipped level itself is not written
    EXPECT_EQ(prefs(prefkeys::levelUnlock(8)), 1);  // back on the carousel, level 8 stays open
    EXPECT_TRUE(LevelRunState::skipLevel);          // cleared only by the next Play
    EXPECT_TRUE(engine.sceneLoadPending() || requestedScenes().back() == "Car2_Level");
}

TEST_F(Progression, ASkipFromTheLastLevelWrapsToLevelOneAndWritesNoUnlockKey) {
    open(20);
    // Raises by hand the flag a finished video would raise, so no ad is involved.
    c.manager->videoAds->skipLevelVideo = true;
    step();
    EXPECT_EQ(chosenLevel(), 1);
    EXPECT_EQ(prefs(prefkeys::levelUnlock(1)), 0);
    // Key 21 is what 20 + 1 would name if the unlock were written before the wrap to level 1.
    EXPECT_EQ(prefs(prefkeys::levelUnlock(21)), 0);
    EXPECT_EQ(prefs(prefkeys::levelUnlock(20)), 0);
}

TEST_F(Progression, AnUnfinishedSkipLeavesTheRequestSoFreeCoinsSkipsInstead) {
    setPrefs(prefkeys::kTotalCoins, 1000);
    open(3);
    videoAds().setReady("rewardedVideo", true);
    c.manager->SKIP_LEVEL();
    videoAds().deliverOldest(ShowResult::Skipped);
    step();
    EXPECT_EQ(chosenLevel(), 3);
    c.manager->FREE_COINS();
    videoAds().deliverOldest(ShowResult::Finished);
    // The request from SKIP_LEVEL() outlived the skipped video, so this finished one counts as a
    // level skip and the 500 coins for free coins are not paid.
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 1000);
    step();
    EXPECT_EQ(chosenLevel(), 4);
}

TEST_F(Progression, FreeCoinsWithoutASkipRequestPays500) {
    setPrefs(prefkeys::kTotalCoins, 1000);
    open(3);
    videoAds().setReady("rewardedVideo", true);
    c.manager->FREE_COINS();
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 1500);
}

TEST_F(Progression, NothingIsShownWhenTheRewardedVideoIsNotReady) {
    open(3);
    c.manager->SKIP_LEVEL();
    c.manager->FREE_COINS();
    EXPECT_TRUE(eventsOf("ad.show").empty());
    EXPECT_EQ(videoAds().pendingCount(), 0u);
}

TEST_F(Progression, PauseShowsTheDefaultVideoWhichNeverPays) {
    open(3);
    videoAds().setReady("default", true);
    c.manager->PAUSE();
    ASSERT_EQ(eventsOf("ad.show").size(), 1u);
    EXPECT_EQ(eventsOf("ad.show")[0]["placement"], "default");
    // No result is left waiting, so there is no later outcome that could pay coins.
    EXPECT_EQ(videoAds().pendingCount(), 0u);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 0);
}

}  // namespace
