/*
 * Drives the interstitial loader through a fake network whose callbacks the tests fire by hand.
 * Each test asks the loader for an ad, fires events in a chosen order, and then compares the
 * recorded operations, the log or the ad's disposal count. Nothing loads or closes by itself, so
 * the order of the fire calls is the scenario. Changing the scene destroys the loader, which is
 * how the tests cover an ad that outlives it.
 */
#include "course/CourseTestKit.h"
#include "platform/ads/InterstitialNetwork.h"
#include "services/InterstitialLoader.h"

using namespace dune;
using namespace dune::testkit;

namespace {

class Interstitials : public CourseTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the scenes and engine used below come from it.
        CourseTest::SetUp();
        scenes->add("Course", [this](Engine& e) { loader = e.createObject("Car")->addComponent<InterstitialLoader>(); });
        scenes->add("SelectCarScene", [](Engine& e) { e.createObject("Garage"); });
        ASSERT_TRUE(engine.loadSceneNow("Course"));
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (auto& e : eventsOf("interstitial")) out.push_back(e["op"]);
        return out;
    }
    // The texts of the whole log in order, so comparing the full list also proves that nothing
    // else was logged.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (auto& l : log.lines()) out.push_back(l.text);
        return out;
    }
    // Points into the Course scene and must not be followed once another scene has been loaded.
    InterstitialLoader* loader = nullptr;
};

TEST_F(Interstitials, ShowsAsSoonAsLoadedAndDisposesOnceWhenClosed) {
    loader->LoadInterstitial();
    EXPECT_EQ(ops(), (std::vector<std::string>{"create", "load"}));
    EXPECT_EQ(eventsOf("interstitial")[0]["placement"], configuredInterstitialPlacement());
    interstitials().fire("loaded");
    EXPECT_FALSE(loader->isLoaded);  // shown at once
    interstitials().fire("impression");
    interstitials().fire("click");
    interstitials().fire("close");
    EXPECT_TRUE(loader->didClose);
    interstitials().fire("destroyActivity");  // closed first: nothing to say
    engine.loadSceneNow("SelectCarScene");
    EXPECT_EQ(ops(), (std::vector<std::string>{"create", "load", "show", "dispose"}));
    // Both closing the ad and destroying the loader could dispose it; the count shows that the
    // second does not repeat the first.
    EXPECT_EQ(interstitials().latest()->disposals(), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Interstitial ad loaded.", "Interstitial ad logged impression.", "Interstitial ad clicked.",
                                                 "Interstitial ad did close.", "InterstitialAdTest was destroyed!"}));
}

TEST_F(Interstitials, AFailedLoadOnlyLogsTheNetworksError) {
    loader->LoadInterstitial();
    interstitials().fire("failed", "No fill");
    EXPECT_EQ(lines(), std::vector<std::string>{"Interstitial ad failed to load with error: No fill"});
    EXPECT_FALSE(loader->isLoaded);
    // No show and no dispose follow a failure: the operations stop at the load.
    EXPECT_EQ(ops(), (std::vector<std::string>{"create", "load"}));
}

TEST_F(Interstitials, LeavingWhileItIsOpenDisposesItAndTheActivityEndSaysSo) {
    loader->LoadInterstitial();
    interstitials().fire("loaded");
    engine.loadSceneNow("SelectCarScene");  // the loader is gone
    EXPECT_EQ(interstitials().latest()->disposals(), 1);
    interstitials().fire("destroyActivity");
    interstitials().fire("close");  // a late close reaches nothing
    auto l = lines();
    // Guards the indexing below, where size() - 2 on an unsigned size would wrap round for a short
    // log.
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[l.size() - 2], "Interstitial activity destroyed without being closed first.");
    EXPECT_EQ(l[l.size() - 1], "Game should resume.");
    EXPECT_EQ(interstitials().latest()->disposals(), 1);
}

TEST_F(Interstitials, ANewRequestStartsOverWithANewObject) {
    loader->LoadInterstitial();
    // Keeps the first ad at hand, since the next request replaces the loader's member.
    auto first = loader->interstitialAd;
    loader->LoadInterstitial();
    EXPECT_NE(loader->interstitialAd, first);
    EXPECT_FALSE(first->isDisposed());  // dropped, not disposed
    EXPECT_EQ(interstitials().created(), 2);
}

TEST_F(Interstitials, ShowInterstitialDoesNothingUntilLoaded) {
    loader->ShowInterstitial();
    loader->LoadInterstitial();
    // The load has been requested but "loaded" was never fired, so this call must be ignored just
    // like the one before the request.
    loader->ShowInterstitial();
    EXPECT_EQ(ops(), (std::vector<std::string>{"create", "load"}));
}

}  // namespace
