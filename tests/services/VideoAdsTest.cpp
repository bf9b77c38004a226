/*
 * Shows videos through VideoAds and checks what each result does to the saved coin total. The
 * scripted service keeps a result pending until deliverOldest hands it over, so a test decides
 * both the outcome and the moment. A finished video pays 500 coins, unless
 * LevelRunState::skipLevel is up, in which case it marks the skip instead.
 */
#include "course/CourseTestKit.h"
#include "services/VideoAds.h"
#include "state/CrossSceneState.h"

using namespace dune;
using namespace dune::testkit;

namespace {

class VideoRewards : public CourseTest {
protected:
    void SetUp() override {
        CourseTest::SetUp();
        // Shows on unready placements are dropped, so all three are made ready here, and a test
        // that wants otherwise turns them off.
        for (const char* p : {"rewardedVideo", "showVideo", "default"}) videoAds().setReady(p, true);
    }
};

// Both placements pay the same: 1000 + 500 + 500 = 2000.
TEST_F(VideoRewards, AFinishedRewardedOrStartUpVideoPays500) {
    setPrefs(prefkeys::kTotalCoins, 1000);
    auto ads = VideoAds::create();
    ads->ShowRewardedAd(engine);
    ads->ShowFiveSecondVideo(engine);
    EXPECT_EQ(videoAds().shown(), (std::vector<std::string>{"rewardedVideo", "showVideo"}));
    videoAds().deliverOldest(ShowResult::Finished);
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 2000);
    EXPECT_TRUE(log.contains("The ad was successfully shown."));
    EXPECT_TRUE(log.contains("False"));
}

TEST_F(VideoRewards, SkippedOrFailedVideosPayNothing) {
    auto ads = VideoAds::create();
    ads->ShowRewardedAd(engine);
    // Two results are now pending, delivered in the order of the shows: the first is skipped, the
    // second fails. Only the failure counts as an error in the log.
    ads->ShowRewardedAd(engine);
    videoAds().deliverOldest(ShowResult::Skipped);
    videoAds().deliverOldest(ShowResult::Failed);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 0);
    EXPECT_TRUE(log.contains("The ad was skipped before reaching the end."));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("The ad failed to be shown."));
}

TEST_F(VideoRewards, AResultAfterTheScreenHasGoneStillPays) {
    std::weak_ptr<VideoAds> watch;
    {
        auto ads = VideoAds::create();
        watch = ads;
        ads->ShowRewardedAd(engine);
    }
    EXPECT_FALSE(watch.expired());  // the pending result keeps it
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 500);
    EXPECT_TRUE(watch.expired());
}

TEST_F(VideoRewards, TheRewardGoesToTheEngineThatShowedTheVideo) {
    Engine later;  // made after the fixture's: no "latest engine" is the one that pays
    // The second engine gets its own store and ad service, so a reward or a show sent to the wrong
    // engine would be visible there.
    later.setPrefs(PreferenceStore::inMemory());
    installScriptedAds(later);
    auto ads = VideoAds::create();
    ads->ShowRewardedAd(engine);
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), VideoAds::kReward);
    EXPECT_EQ(later.prefs().getInt(prefkeys::kTotalCoins), 0);
    EXPECT_TRUE(later.services().get<ScriptedVideoAds>()->shown().empty());
}

TEST_F(VideoRewards, WhileASkipIsRequestedAFinishedVideoMarksTheSkipInstead) {
    LevelRunState::skipLevel = true;
    auto ads = VideoAds::create();
    ads->ShowFiveSecondVideo(engine);
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_TRUE(ads->skipLevelVideo);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 0);
    EXPECT_TRUE(log.contains("True"));
    // The finished video leaves the request itself standing; only skipLevelVideo changes.
    EXPECT_TRUE(LevelRunState::skipLevel);
}

TEST_F(VideoRewards, TheDefaultVideoNeverAsksForAResult) {
    auto ads = VideoAds::create();
    ads->ShowAd(engine);
    EXPECT_EQ(videoAds().shown(), std::vector<std::string>{"default"});
    // With no result pending, nothing could be delivered later that would pay.
    EXPECT_EQ(videoAds().pendingCount(), 0u);
}

TEST_F(VideoRewards, UnreadyPlacementsShowNothing) {
    for (const char* p : {"rewardedVideo", "showVideo", "default"}) videoAds().setReady(p, false);
    auto ads = VideoAds::create();
    ads->ShowAd(engine);
    ads->ShowRewardedAd(engine);
    ads->ShowFiveSecondVideo(engine);
    EXPECT_TRUE(videoAds().shown().empty());
}

TEST_F(VideoRewards, TheBalanceStopsAtTheTopOfItsRange) {
    // This is 100 below the largest 32-bit signed value. Adding 500 would overflow, so the total
    // stops at 2147483647 and only 100 coins are gained.
    setPrefs(prefkeys::kTotalCoins, 2147483547);
    auto ads = VideoAds::create();
    ads->ShowRewardedAd(engine);
    videoAds().deliverOldest(ShowResult::Finished);
    EXPECT_EQ(prefs(prefkeys::kTotalCoins), 2147483647);
}

}  // namespace
