/*
 * Drives the garage screen through its commands and checks what they leave behind: saved
 * preferences, the static car flags, panel states and emitted events. Balances and unlock keys
 * live in the preferences, and a successful PLAY sets the car's flag and requests the SelectLevel
 * scene, while a refused one slides the more-coins panel down. Where events are counted, the
 * recorder starts after the garage has opened, so it holds only what the commands and frames under
 * test caused.
 */
#include <gtest/gtest.h>

#include "screens/GarageFixture.h"
#include "services/AchievementResource.h"
#include "state/PrefKeys.h"

using namespace dune;
using namespace dune::testkit;

namespace {

struct Garage : GarageFixture {
    // The car has to be chosen before openGarage runs; 0 opens the garage with no car shown.
    void showCar(int n) {
        firstCar = n;
        openGarage();
    }
    // Keeps order and repeats, so an achievement reported on two frames gives two entries.
    std::vector<std::string> reportedIds(const EventRecorder& rec) {
        std::vector<std::string> ids;
        for (auto& e : rec.of("social"))
            if (e["op"] == "report") ids.push_back(e["id"]);
        return ids;
    }
};

}  // namespace

TEST_F(Garage, BuyingWithExactlyThePriceLeavesNothingAndOpensTheLevels) {
    // Car 2 costs 15000, so 15000 - 15000 leaves 0 and an equal balance is enough to buy.
    prefs().setInt("TotalCoins", 15000);
    showCar(2);
    EventRecorder rec(world.engine);
    garage->PLAY();
    EXPECT_EQ(prefs().getInt("TotalCoins"), 0);
    EXPECT_EQ(prefs().getInt("Car2Unlock"), 1);
    EXPECT_TRUE(SelectCarState::car2Play);
    EXPECT_FALSE(garage->car2UnlockImage->activeSelf());
    EXPECT_EQ(garage->addCoin, 0);
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"SelectLevel"});
    EXPECT_EQ(rec.spawnsOf("Click"), 1);
}

TEST_F(Garage, OneCoinShortSlidesTheMoreCoinsPanelDownWithASecondClick) {
    // One below the price: nothing is charged or unlocked, and the panel's arrival adds a second
    // Click to the one a purchase makes.
    prefs().setInt("TotalCoins", 14999);
    showCar(2);
    EventRecorder rec(world.engine);
    garage->PLAY();
    EXPECT_EQ(prefs().getInt("TotalCoins"), 14999);
    EXPECT_EQ(prefs().getInt("Car2Unlock"), 0);
    EXPECT_FALSE(SelectCarState::car2Play);
    EXPECT_TRUE(garage->moreCoinsPanelDownAnimation);
    EXPECT_EQ(garage->moreCoinsPanel->currentState(), "MoreCoinsPanelDown");
    EXPECT_FALSE(garage->privacy_btn->activeSelf());
    EXPECT_TRUE(garage->car2UnlockImage->activeSelf());
    EXPECT_TRUE(rec.sceneRequests().empty());
    EXPECT_EQ(rec.spawnsOf("Click"), 2);
}

TEST_F(Garage, BoughtCarsPlayFreeAndOddKeysNeitherChargeNorPlay) {
    struct Case {
        int key;
        bool plays;
    };
    // Only a key of exactly 1 counts as bought. With 2 or -1 the car is neither played nor sold
    // despite the 50000 coins, the key keeps its value, and the more-coins panel comes down.
    for (Case c : {Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.key);
        prefs().setInt("TotalCoins", 50000);
        prefs().setInt("Car3Unlock", c.key);
        showCar(3);
        garage->PLAY();
        EXPECT_EQ(prefs().getInt("TotalCoins"), 50000);
        EXPECT_EQ(SelectCarState::car3Play, c.plays);
        EXPECT_EQ(garage->moreCoinsPanelDownAnimation, !c.plays);
        EXPECT_EQ(prefs().getInt("Car3Unlock"), c.key);
        world.engine.frame(1.0f / 60);
        // The flag is static and outlives the scene, so it is cleared here to keep the true of the
        // first case out of the next one.
        SelectCarState::car3Play = false;
    }
}

TEST_F(Garage, CarOnePlaysWhateverTheBalance) {
    showCar(1);
    EventRecorder rec(world.engine);
    garage->PLAY();
    EXPECT_TRUE(SelectCarState::car1Play);
    EXPECT_EQ(rec.sceneRequests(), std::vector<std::string>{"SelectLevel"});
}

TEST_F(Garage, SteppingThroughTheCarsWrapsAroundAndMovesTheDetailsAlong) {
    showCar(1);
    std::vector<int> next, previous;
    for (int i = 0; i < 5; ++i) {
        garage->NEXT_CAR();
        next.push_back(garage->shownCar());
    }
    EXPECT_EQ(next, (std::vector<int>{2, 3, 4, 5, 1}));
    for (int i = 0; i < 5; ++i) {
        garage->PREVIOUS_CAR();
        previous.push_back(garage->shownCar());
    }
    EXPECT_EQ(previous, (std::vector<int>{5, 4, 3, 2, 1}));
    // The loops ended on car 1, so one more step back wraps to car 5, and both the car and its
    // details must switch.
    garage->PREVIOUS_CAR();
    EXPECT_TRUE(garage->Car5Details->activeSelf());
    EXPECT_FALSE(garage->Car1Details->activeSelf());
    EXPECT_FALSE(garage->Car1->activeSelf());
}

TEST_F(Garage, WithNoCarShownPlayAndSteppingOnlyClick) {
    showCar(0);
    EventRecorder rec(world.engine);
    garage->NEXT_CAR();
    garage->PLAY();
    EXPECT_EQ(garage->shownCar(), 0);
    EXPECT_TRUE(rec.sceneRequests().empty());
    // One Click for each of the two commands, although neither had a car to act on.
    EXPECT_EQ(rec.spawnsOf("Click"), 2);
}

TEST_F(Garage, TheBackKeyRaisesTheSettingsPanelFirstThenMoreCoinsThenAsksToQuit) {
    openGarage();
    // Both panels are down at once, so each back press must pick one: settings first, more coins
    // second, and the exit question only when neither is left.
    garage->MORE_COINS();
    garage->SETTING();
    pressBack();
    EXPECT_FALSE(garage->SettingPanelDownAnimation);
    EXPECT_TRUE(garage->moreCoinsPanelDownAnimation);
    EXPECT_EQ(garage->settingPanel->currentState(), "SettingPanelUp");
    EXPECT_TRUE(garage->privacy_btn->activeSelf());
    EXPECT_FALSE(garage->ExitPanel->activeSelf());
    pressBack();
    EXPECT_FALSE(garage->moreCoinsPanelDownAnimation);
    EXPECT_EQ(garage->moreCoinsPanel->currentState(), "MoreCoinsPanelUp");
    EXPECT_FALSE(garage->ExitPanel->activeSelf());
    pressBack();
    EXPECT_TRUE(garage->ExitPanel->activeSelf());
    garage->NO();
    EXPECT_FALSE(garage->ExitPanel->activeSelf());
}

TEST_F(Garage, ExitAsksToQuitBeforeTheClickAndYesAfterIt) {
    openGarage();
    std::vector<bool> quitAtClick;
    // Samples the quit flag at the moment of each click, which turns the order of the two steps
    // into a value: true for EXIT, which quits first, and false for YES, which clicks first.
    int id = world.engine.events().addListener([&](const nlohmann::json& e) {
        if (e.value("event", "") == "spawn") quitAtClick.push_back(world.engine.app().quitRequested);
    });
    garage->EXIT();
    EXPECT_TRUE(world.engine.app().quitRequested);
    // Without this reset, the flag left by EXIT would make the sample for YES read true as well.
    world.engine.app().quitRequested = false;
    garage->YES();
    EXPECT_TRUE(world.engine.app().quitRequested);
    EXPECT_EQ(quitAtClick, (std::vector<bool>{true, false}));
    // The listener refers to the local quitAtClick, and the engine outlives this function, so it
    // must be removed before returning.
    world.engine.events().removeListener(id);
}

TEST_F(Garage, OnlyTheFirstOpeningInARunAsksForTheFiveSecondVideo) {
    world.videoAds->setReady("showVideo", true);
    SelectCarState::car4Play = true;
    openGarage();
    EXPECT_EQ(SelectCarState::adCounter, 1);
    EXPECT_FALSE(SelectCarState::car4Play);
    // The second opening still raises adCounter, to 2, but the list of shown videos keeps its
    // single entry.
    ASSERT_TRUE(world.engine.loadSceneNow("SelectCarScene"));
    EXPECT_EQ(SelectCarState::adCounter, 2);
    EXPECT_EQ(world.videoAds->shown(), std::vector<std::string>{"showVideo"});
}

TEST_F(Garage, CoinLabelShowsTheStoredBalanceWithTwoTrailingSpaces) {
    openGarage();
    world.engine.frame(1.0f / 60);
    EXPECT_EQ(garage->addCoinText->text, "0  ");
    // The store is changed behind the screen's back; the label follows because the balance is read
    // again on the next frame.
    prefs().setInt("TotalCoins", 1200);  // a reward credited between frames
    world.engine.frame(1.0f / 60);
    EXPECT_EQ(garage->addCoinText->text, "1200  ");
}

TEST_F(Garage, AchievementsAreReportedOnEveryFrameWhileTheirConditionsHold) {
    world.social->activate(world.engine);  // as the splash screen left it
    openGarage();
    EventRecorder rec(world.engine);
    prefs().setInt("TotalCoins", 9999);
    world.engine.frame(1.0f / 60);
    EXPECT_TRUE(reportedIds(rec).empty());
    prefs().setInt("TotalCoins", 10000);
    world.engine.frame(1.0f / 60);
    // The second frame at 10000 sends the same report again: the screen does not remember what it
    // has already reported.
    world.engine.frame(1.0f / 60);
    EXPECT_EQ(reportedIds(rec),
              (std::vector<std::string>{AchievementResource::achievement_coined_it, AchievementResource::achievement_coined_it}));
    rec.clear();
    // An empty balance silences the coin achievement, so the reports that follow come from the
    // unlock keys alone.
    prefs().setInt("TotalCoins", 0);
    prefs().setInt("Car2Unlock", 1);
    prefs().setInt("Car3Unlock", 1);
    prefs().setInt("Car4Unlock", 1);
    world.engine.frame(1.0f / 60);
    EXPECT_EQ(reportedIds(rec), std::vector<std::string>{AchievementResource::achievement_groovy});
    rec.clear();
    // Cars 2 to 4 already satisfy the first achievement; adding car 5 brings the second one
    // without ending the first, so one frame reports both.
    prefs().setInt("Car5Unlock", 1);
    world.engine.frame(1.0f / 60);
    EXPECT_EQ(reportedIds(rec), (std::vector<std::string>{AchievementResource::achievement_groovy,
                                                          AchievementResource::achievement_car_love}));
}

TEST_F(Garage, WakingHidesTheLockMarksOfBoughtCarsOnly) {
    // The keys are written before opening because the lock marks are set as the screen wakes.
    prefs().setInt("Car2Unlock", 1);
    prefs().setInt("Car4Unlock", 1);
    openGarage();
    EXPECT_FALSE(garage->car2UnlockImage->activeSelf());
    EXPECT_TRUE(garage->car3UnlockImage->activeSelf());
    EXPECT_FALSE(garage->car4UnlockImage->activeSelf());
    EXPECT_TRUE(garage->car5UnlockImage->activeSelf());
}
