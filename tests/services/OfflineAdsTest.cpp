// The offline advertising stand-ins: loading, the cards that hold the game still, and the modes.
#include <gtest/gtest.h>

#include "platform/ads/AdsSetup.h"
#include "platform/ads/InterstitialNetwork.h"
#include "platform/ads/OfflineVideoAds.h"
#include "platform/ads/VideoAdService.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"

using namespace dune;

namespace {

// Counts its own updates, so a count that stands still shows that the game is held even while
// engine.frame is being called.
struct Ticker : Component {
    int updates = 0;
    void update() override { ++updates; }
};

class OfflineAds : public ::testing::Test {
protected:
    void start(AdsMode mode) {
        installOfflineAds(engine, mode);
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Game", [this](Engine& e) { ticker = e.createObject("Ticker")->addComponent<Ticker>(); });
        engine.setSceneSource(scenes);
        ASSERT_TRUE(engine.loadSceneNow("Game"));
        video = engine.services().get<VideoAdService>();
        network = engine.services().get<InterstitialNetwork>();
    }
    // Runs frames of 0.1 s. Adding 0.5 rounds to the nearest count, so a product just under a
    // whole number loses no frame: 1.6 s gives int(16.5) = 16 frames.
    void seconds(float s) {
        for (int i = 0, n = int(s * 10 + 0.5f); i < n; ++i) engine.frame(0.1f);
    }
    Engine engine;
    Ticker* ticker = nullptr;
    VideoAdService* video = nullptr;
    InterstitialNetwork* network = nullptr;
};

TEST_F(OfflineAds, PlacementsAreReadyAfterAShortLoad) {
    start(AdsMode::On);
    EXPECT_FALSE(video->isReady("rewardedVideo"));
    seconds(1.6f);
    EXPECT_TRUE(video->isReady("rewardedVideo"));
    EXPECT_TRUE(video->isReady("showVideo"));
    EXPECT_TRUE(video->isReady());
}

TEST_F(OfflineAds, AVideoCardHoldsTheGameUntilItHasPlayedThrough) {
    start(AdsMode::On);
    seconds(2);
    std::vector<ShowResult> results;
    video->show("showVideo", {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_FALSE(video->isReady("showVideo"));  // the next video loads
    seconds(1);
    EXPECT_TRUE(engine.app().framesHeld);
    EXPECT_TRUE(engine.app().audioPaused);
    // Taken one second into the card, when the hold is already in force, so any later change means
    // that the game moved.
    const int updates = ticker->updates;
    const double gameTime = engine.time().time;
    seconds(3);
    EXPECT_EQ(ticker->updates, updates);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_TRUE(results.empty());
    seconds(OfflineVideoAds::videoSeconds("showVideo"));  // nobody to press Continue headless
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], ShowResult::Finished);
    EXPECT_FALSE(engine.app().framesHeld);
    EXPECT_FALSE(engine.app().audioPaused);
    // The count has to grow again, which shows that the game really resumes and not just that the
    // flags were cleared.
    seconds(0.5f);
    EXPECT_GT(ticker->updates, updates);
}

// Five seconds is far beyond the 1.6 s that is enough in On mode, so slow loading cannot explain
// the result.
TEST_F(OfflineAds, OffLeavesEveryPlacementUnready) {
    start(AdsMode::Off);
    seconds(5);
    EXPECT_FALSE(video->isReady());
    EXPECT_FALSE(video->isReady("rewardedVideo"));
    EXPECT_FALSE(video->isReady("showVideo"));
}

// Loading succeeds in this mode and only the show fails. The result arrives within one 0.1 s
// frame, and no card is left holding the game.
TEST_F(OfflineAds, FailMakesEveryShowReportFailed) {
    start(AdsMode::Fail);
    seconds(2);
    ASSERT_TRUE(video->isReady("rewardedVideo"));
    std::vector<ShowResult> results;
    video->show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }});
    seconds(0.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(engine.app().framesHeld);
}

TEST_F(OfflineAds, AnInterstitialLoadsShowsAndCloses) {
    start(AdsMode::On);
    std::vector<std::string> calls;
    // The callbacks capture `ad` and `calls` by reference, so both must outlive the last callback.
    auto ad = network->create("placement");
    InterstitialCallbacks cb;
    // show() is called from inside didLoad and dispose() from inside didClose, so the ad has to
    // cope with being used again while it is still reporting.
    cb.didLoad = [&] {
        calls.push_back("loaded");
        ad->show();
    };
    cb.willLogImpression = [&] { calls.push_back("impression"); };
    cb.didClose = [&] {
        calls.push_back("closed");
        ad->dispose();
    };
    ad->setCallbacks(cb);
    ad->load();
    // By 1.2 s the ad has loaded and is on screen; 3.2 s more is enough for it to close itself and
    // let go of the frames.
    seconds(1.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "impression"}));
    EXPECT_TRUE(engine.app().framesHeld);
    seconds(3.2f);
    EXPECT_EQ(calls.back(), "closed");
    EXPECT_TRUE(ad->isDisposed());
    EXPECT_FALSE(engine.app().framesHeld);
}

// The failure comes through the error callback while frames run, so the callbacks are set before
// load().
TEST_F(OfflineAds, WithoutAdsAnInterstitialFailsToLoad) {
    start(AdsMode::Off);
    std::string error;
    auto ad = network->create("placement");
    InterstitialCallbacks cb;
    cb.didFailWithError = [&](const std::string& e) { error = e; };
    ad->setCallbacks(cb);
    ad->load();
    seconds(1.5f);
    EXPECT_EQ(error, "No fill");
}

// framesHeld is one flag shared by all views. With no card up, ten frames of the ads code must not
// clear a hold that it did not set.
TEST_F(OfflineAds, AnotherViewsHoldIsLeftAlone) {
    start(AdsMode::On);
    engine.app().framesHeld = true;  // e.g. the achievements screen
    seconds(1);
    EXPECT_TRUE(engine.app().framesHeld);
}

}  // namespace
