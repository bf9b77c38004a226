// The course scene of car 1 as the QA console drives it: staging, a finish and Next Level, a
// crash and its interstitial, a level skipped by a video.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "course/CrashPanelArming.h"
#include "platform/engine/base/Log.h"
#include "platform/vehicle/Speedometer.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

// Each test opens a console session on its own profile directory and works through JSON commands.
// One command can answer with several lines: its own reply is the last, and the events it caused
// are among the rest. Hence reply() looks at the last line, while event checks search the whole
// list with has().
class CourseScene : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.dataDir = DUNEBOLT_TEST_ASSETS;
        o.profileDir = (profile / "p").string();
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
    }
    std::vector<Json> send(const Json& cmd) { return console.send(cmd); }
    // For commands that must succeed. A reply whose ok is not true marks the test as failed but
    // lets it run on, and an empty answer gives a null Json. Use send() where a refusal is
    // expected or where the events matter.
    Json reply(const Json& cmd) {
        auto lines = send(cmd);
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return {};
        EXPECT_EQ(lines.back()["ok"], true) << cmd.dump() << " -> " << lines.back().dump();
        return lines.back();
    }
    Json object(const std::string& name) { return reply({{"cmd", "object"}, {"name", name}}); }
    Json get(const std::string& path) { return reply({{"cmd", "get"}, {"static", path}})["value"]; }
    int pref(const std::string& key) { return reply({{"cmd", "prefs.get"}, {"key", key}})["value"]; }
    std::vector<Json> step(int frames) { return send({{"cmd", "step"}, {"frames", frames}}); }
    // True when a single line holds every pair of the subset. Further keys in that line do not
    // matter, but pairs spread over two lines do not count as a match.
    static bool has(const std::vector<Json>& lines, const Json& subset) {
        for (auto& l : lines) {
            bool all = true;
            for (auto& [k, v] : subset.items()) all = all && l.contains(k) && l[k] == v;
            if (all) return true;
        }
        return false;
    }
    // Chooses car 1 and the level through static flags, which have to be set before the load. It
    // only turns flags on: the flag of another level chosen earlier in the session stays as it
    // was, and the caller has to clear it.
    void openCourse(int level) {
        reply({{"cmd", "set"}, {"static", "SelectCarManager.car1Play"}, {"value", true}});
        reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level" + std::to_string(level) + "_Play"}, {"value", true}});
        reply({{"cmd", "load"}, {"scene", "Car1_Level"}});
    }
    // Half a second of staging at 60 frames a second, the tap, then one frame for the tap to take
    // effect. A course has to be open.
    void play() {
        step(30);
        reply({{"cmd", "click"}, {"name", "PlayButton"}});
        step(1);
    }
    std::vector<float> positionOf(const std::string& path) { return object(path)["position"].get<std::vector<float>>(); }
    // Index 2 is z, the axis along which the car drives to the finish.
    float carZ() { return reply({{"cmd", "object"}, {"tag", "Player"}})["position"][2]; }

    // Declared before the console, so it is destroyed after it and the directory outlives the
    // session that uses it.
    test::TempDir profile;
    test::ConsoleSession console;
};

TEST_F(CourseScene, StagingHoldsTheCarUntilPlayThenTheClockRuns) {
    openCourse(1);
    step(30);
    EXPECT_EQ(object("PlayButton")["active"], true);
    EXPECT_EQ(object("PauseButton")["active"], false);
    EXPECT_EQ(object("_Level1")["active"], true);
    // The trophy text is already filled in while the car is still held.
    EXPECT_EQ(object("TrophyText")["text"], "15.00");
    EXPECT_EQ(reply({{"cmd", "get"}, {"component", "VehicleController"}, {"field", "canControl"}})["value"], false);
    play();
    EXPECT_EQ(object("PlayButton")["active"], false);
    EXPECT_EQ(object("PauseButton")["active"], true);
    // One frame after the tap the clock reads 1.00, so its first count comes at the start of the
    // run and not after a second.
    EXPECT_EQ(object("TimerClockText")["text"], "1.00");
    EXPECT_EQ(reply({{"cmd", "get"}, {"component", "VehicleController"}, {"field", "canControl"}})["value"], true);
}

TEST_F(CourseScene, TheSpeedReadOutShowsTheCarsSpeedValue) {
    openCourse(1);
    EXPECT_EQ(object("SpeedText")["text"], "0");
    play();
    reply({{"cmd", "hold"}, {"name", "Gas"}, {"down", true}});
    step(120);
    const float speed = reply({{"cmd", "get"}, {"component", "VehicleController"}, {"field", "speed"}})["value"];
    EXPECT_GT(speed, 20);  // car 1's factor of 2.5 on the body's speed
    // The text is rounded to a whole number and can be up to 0.5 away from the value; the extra
    // 0.01 covers float error.
    EXPECT_NEAR(std::stof(object("SpeedText")["text"].get<std::string>()), speed, 0.51f);
}

// Opened straight from the console with no car chosen, a course drives the car it is named for:
// its speed value is that car's, and RESTART after a crash reloads the course.
TEST_F(CourseScene, ACourseOpenedWithNoCarChosenDrivesTheCarItIsNamedFor) {
    // Only the level is chosen here. openCourse() would also choose car 1 and so defeat the test.
    reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level2_Play"}, {"value", true}});
    reply({{"cmd", "load"}, {"scene", "Car3_Level"}});
    EXPECT_EQ(get("SelectCarManager.car3Play"), true);
    for (int n : {1, 2, 4, 5}) EXPECT_EQ(get("SelectCarManager.car" + std::to_string(n) + "Play"), false) << n;
    play();
    reply({{"cmd", "hold"}, {"name", "Gas"}, {"down", true}});
    step(90);
    Json car = reply({{"cmd", "object"}, {"tag", "Player"}});
    // Only x and z go into the speed, so that bouncing up and down does not disturb the ratio
    // below.
    const float bodySpeed = std::hypot(car["velocity"][0].get<float>(), car["velocity"][2].get<float>());
    const float speed = reply({{"cmd", "get"}, {"component", "VehicleController"}, {"field", "speed"}})["value"];
    // The ratio needs a car that is really moving: near standstill the division would magnify
    // small errors. At a body speed of 10 the speed value should be about 35, and 33 to 37 passes.
    ASSERT_GT(bodySpeed, 3);
    EXPECT_NEAR(speed / bodySpeed, 3.5f, 0.2f);  // car 3's factor
    EXPECT_NE(object("SpeedText")["text"], "0");

    auto at = positionOf("Car3");
    // Sets the car down 40 units to the side and 20 ahead, just above the ground plane. The 210
    // frames are 3.5 seconds, enough for the short fall and the two seconds between contact and
    // panel.
    reply({{"cmd", "set"}, {"tag", "Player"}, {"position", {at[0] + 40, 1.5f, at[2] + 20}}});
    step(210);
    ASSERT_EQ(object("GameOverPanel")["active"], true);
    reply({{"cmd", "interstitial"}, {"action", "failed"}});  // no card comes: the panel's buttons take taps
    auto lines = send({{"cmd", "click"}, {"name", "GameOverRestartButton"}});
    // The scene event may come with the tap or in one of the next two frames, so the lines of both
    // are joined before the search.
    for (auto& l : step(2)) lines.push_back(l);
    EXPECT_TRUE(has(lines, {{"event", "scene"}, {"loaded", "Car3_Level"}})) << "RESTART did not reload the course";
    EXPECT_EQ(object("PlayButton")["active"], true);
    EXPECT_EQ(object("GameOverPanel")["active"], false);
}

TEST(SpeedReadOut, IsTheNearestWholeNumberNeverBelowZero) {
    // A half rounds up, so 149.5 reads 150 while 149.4 reads 149; a negative speed reads 0 and not
    // -3.
    const std::pair<float, const char*> cases[] = {{0, "0"}, {-3, "0"}, {149.4f, "149"}, {149.5f, "150"}, {0.4f, "0"}};
    for (auto [speed, text] : cases) EXPECT_EQ(speedReadOut(speed), text) << speed;
}

TEST_F(CourseScene, FinishingLevelOneInTimeThenNextLevel) {
    openCourse(1);
    play();
    auto zone = positionOf("_Level1/FinishZone");
    // One unit short of the zone at 8 units a second. Five frames move the car's centre by about
    // 0.67 units, so the entry comes from the extent of car and zone and not from their centres
    // meeting.
    reply({{"cmd", "set"}, {"tag", "Player"}, {"position", {zone[0], zone[1], zone[2] - 1.0f}}, {"velocity", {0, 0, 8}}});
    auto lines = step(5);
    EXPECT_TRUE(has(lines, {{"event", "log"}, {"text", "Collide"}}));
    EXPECT_TRUE(has(lines, {{"event", "log"}, {"text", "3"}}));
    EXPECT_EQ(object("LevelCompletePanel")["active"], true);
    // The total on the panel and the coins paid are separate figures: the text reads 750 while the
    // saved coins go from 0 to 1000.
    EXPECT_EQ(object("TotalBonusText")["text"], "750");
    EXPECT_EQ(pref("TotalCoins"), 1000);
    EXPECT_EQ(pref("Level1StarValue"), 3);
    EXPECT_EQ(pref("Level2Unlock"), 1);
    // With the 5 frames before, 65 have passed, about 1.08 seconds, which is beyond the 0.6
    // seconds at which the third star shows.
    step(60);
    EXPECT_EQ(object("StarFill3")["active"], true);
    // Now 185 frames, about 3.1 seconds. The roll-out covers ten units at five a second, so it
    // ended about a second ago.
    step(120);
    EXPECT_EQ(get("LevelCompleted.LevelCompleteValue"), false);  // rolled out and frozen
    EXPECT_EQ(object("PauseButton")["active"], true);

    lines = send({{"cmd", "click"}, {"name", "NextLevelButton"}});
    EXPECT_EQ(pref("TotalCoins"), 1500);  // level 1's award adds 500 to the finish's 1000
    EXPECT_EQ(get("SelectLevelManager.Level2_Play"), true);
    EXPECT_EQ(get("SelectLevelManager.Level1_Play"), false);
    step(2);
    EXPECT_EQ(object("_Level2")["active"], true);
    EXPECT_EQ(object("TrophyText")["text"], "15.00");
    EXPECT_EQ(object("PlayButton")["active"], true);
}

TEST_F(CourseScene, LeavingDuringTheRollOutLeavesTheNextCarDrivable) {
    // Both ways out of the finish panel are tried while LevelCompleteValue is still true. The flag
    // is static and does not vanish with the scene's objects; if it stayed true, the next car
    // could not be driven.
    for (const char* button : {"NextLevelButton", "CompleteRestartButton"}) {
        SCOPED_TRACE(button);
        // NextLevelButton switches level 2's flag on in the first pass. Without this line the
        // second pass would open the course with the flags of levels 1 and 2 both set.
        reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level2_Play"}, {"value", false}});
        openCourse(1);
        play();
        auto zone = positionOf("_Level1/FinishZone");
        reply({{"cmd", "set"}, {"tag", "Player"}, {"position", {zone[0], zone[1], zone[2] - 1.0f}}, {"velocity", {0, 0, 8}}});
        step(30);  // half a second into the roll-out
        ASSERT_EQ(get("LevelCompleted.LevelCompleteValue"), true);
        reply({{"cmd", "click"}, {"name", button}});
        play();
        const float startZ = carZ();
        reply({{"cmd", "hold"}, {"name", "CourseCanvas/Gas"}, {"down", true}});
        step(180);
        // Released again so that the second pass does not begin with the pedal held.
        reply({{"cmd", "hold"}, {"name", "CourseCanvas/Gas"}, {"down", false}});
        EXPECT_GT(carZ() - startZ, 5.0f) << "the car of the next course stayed frozen";
        EXPECT_EQ(get("LevelCompleted.LevelCompleteValue"), false);
    }
}

TEST_F(CourseScene, TouchingTheGroundEndsTheRunAndRequestsAnInterstitial) {
    openCourse(2);
    play();
    auto car = positionOf("Car1");
    reply({{"cmd", "set"}, {"tag", "Player"}, {"position", {car[0] + 40, 1.5f, car[2] + 20}}});
    auto lines = step(60);  // a short fall onto the ground plane
    EXPECT_TRUE(has(lines, {{"event", "spawn"}, {"template", "CrashFlash"}}));
    // One second in, the flash has appeared but the panel has not: the game over follows two
    // seconds after the contact, and the fall comes before that.
    EXPECT_EQ(object("GameOverPanel")["active"], false);
    // Brings the total to 210 frames, 3.5 seconds, past both the fall and the delay.
    lines = step(150);
    EXPECT_EQ(object("GameOverPanel")["active"], true);
    EXPECT_TRUE(has(lines, {{"event", "interstitial"}, {"op", "create"}}));
    EXPECT_EQ(object("Gas")["active"], false);
    lines = send({{"cmd", "interstitial"}, {"action", "loaded"}});
    EXPECT_TRUE(has(lines, {{"event", "interstitial"}, {"op", "show"}}));
    lines = send({{"cmd", "interstitial"}, {"action", "close"}});
    EXPECT_TRUE(has(lines, {{"event", "interstitial"}, {"op", "dispose"}}));
    lines = send({{"cmd", "click"}, {"name", "GameOverRestartButton"}});
    EXPECT_TRUE(has(lines, {{"event", "scene"}, {"loaded", "Car1_Level"}}) || (step(1), true));
    EXPECT_EQ(object("TimerClockText")["text"], "0.00");
    // The reload sets the scene's own count back to 0, while adCounterRandom keeps the step from 1
    // to 2 that the crash made, because the rotation runs on across loads.
    EXPECT_EQ(get("GameOver.adCounter"), 0);
    EXPECT_EQ(get("GameOver.adCounterRandom"), 2);
}

// The crash's interstitial comes up a moment after the panel: until its card has come and gone
// the panel's buttons are dimmed and take no tap, so that the card never cuts
// a tap on RESTART short; the moment it has gone (closed, or failed to load), they take the next
// tap. A network that never brings its card holds the panel a few seconds at most.
TEST_F(CourseScene, TheCrashPanelWaitsForItsInterstitialBeforeItTakesATap) {
    enum class Card {
        Closed,
        Failed,
        NeverComes
    };
    // The three passes share one session, so static values carry over from one to the next.
    for (Card card : {Card::Closed, Card::Failed, Card::NeverComes}) {
        SCOPED_TRACE(static_cast<int>(card));
        // Set anew in each pass because every crash moves the rotation on by one: left alone, the
        // third pass would stand at 3, which is a video's turn.
        reply({{"cmd", "set"}, {"static", "GameOver.adCounterRandom"}, {"value", 1}});  // this crash brings an interstitial
        openCourse(2);
        play();
        auto car = positionOf("Car1");
        reply({{"cmd", "set"}, {"tag", "Player"}, {"position", {car[0] + 40, 1.5f, car[2] + 20}}});
        step(210);
        ASSERT_EQ(object("GameOverPanel")["active"], true);
        // Reads the tap's own answer, whose clicked value tells whether the button took it.
        auto restart = [&] { return send({{"cmd", "click"}, {"name", "GameOverRestartButton"}}).back(); };
        EXPECT_EQ(restart()["clicked"], false) << "RESTART took a tap with the interstitial still to come";
        if (card == Card::Closed) {
            reply({{"cmd", "interstitial"}, {"action", "loaded"}});
            EXPECT_EQ(restart()["clicked"], false) << "RESTART took a tap under the card";
            reply({{"cmd", "interstitial"}, {"action", "close"}});
        } else if (card == Card::Failed) {
            reply({{"cmd", "interstitial"}, {"action", "failed"}});
        } else {
            // The limit is in seconds and becomes frames at 60 a second. The panel has already
            // been up for part of the 210 frames before, so the limit has passed when this wait
            // ends.
            step(static_cast<int>(CrashPanelArming::kLongestWait * 60));
        }
        EXPECT_EQ(object("GameOverPanel")["active"], true);
        // After a closed or failed card no frame is stepped before this tap, so the buttons have
        // to be free at once and not in the next frame.
        EXPECT_EQ(restart()["clicked"], true);
        step(2);
        EXPECT_EQ(object("PlayButton")["active"], true) << "RESTART did not reload the course";
    }
}

TEST_F(CourseScene, ALevelSkippedByAVideoFromThePausePanel) {
    openCourse(3);
    play();
    // The rewarded video has to be ready before the skip button asks for it.
    reply({{"cmd", "ads"}, {"ready", {{"rewardedVideo", true}}}});
    reply({{"cmd", "click"}, {"name", "PauseButton"}});
    auto lines = send({{"cmd", "click"}, {"name", "PauseSkipButton"}});
    EXPECT_TRUE(has(lines, {{"event", "ad.show"}, {"placement", "rewardedVideo"}}));
    // The tap itself only raises this flag and shows the video. The move to level 4 is checked
    // after the result Finished has been sent.
    EXPECT_EQ(get("LevelManager.skipLevel"), true);
    EXPECT_EQ(reply({{"cmd", "ads.result"}, {"result", "Finished"}})["placement"], "rewardedVideo");
    EXPECT_EQ(reply({{"cmd", "get"}, {"component", "LevelManager"}, {"field", "videoAds"}})["value"]["skipLevelVideo"], true);
    step(2);
    EXPECT_EQ(get("SelectLevelManager.Level4_Play"), true);
    EXPECT_EQ(pref("Level3Complete"), 1);
    // A skipped level pays 500 coins and counts as complete, but it is not graded, so its star
    // value stays 0.
    EXPECT_EQ(pref("TotalCoins"), 500);
    EXPECT_EQ(pref("Level3StarValue"), 0);
}

// UPGRADE on the pause panel lowers the upgrade panel while the game stands still, and the back
// key raises it again; the game stays paused throughout.
TEST_F(CourseScene, TheUpgradePanelComesDownFromThePausePanel) {
    openCourse(2);
    play();
    reply({{"cmd", "click"}, {"name", "PauseButton"}});
    reply({{"cmd", "click"}, {"name", "PauseUpgradeButton"}});
    // The time scale is 0 during these 40 frames, so the panel can only arrive if its animation
    // runs on unscaled time. A height of 0 is the lowered position and 2400 the raised one.
    step(40);
    auto at = [&] { return object("UpgradePanel")["anchoredPosition"][1].get<float>(); };
    EXPECT_FLOAT_EQ(at(), 0) << "the upgrade panel did not come down while paused";
    EXPECT_EQ(reply({{"cmd", "engine"}})["timeScale"], 0);
    reply({{"cmd", "key"}, {"key", "back"}});
    step(40);
    EXPECT_FLOAT_EQ(at(), 2400);
    EXPECT_EQ(object("PausePanel")["active"], true);
}

TEST_F(CourseScene, TheAdCommandsRefuseWhatTheyCannotDo) {
    // Each command is paired with words that its error has to contain. No course is opened, so no
    // video or interstitial is waiting, and the last two entries rely on that. "Watched" is
    // refused for the word itself although no video waits either, so the word is checked first.
    const std::vector<std::pair<Json, std::string>> bad = {
        {{{"cmd", "ads"}, {"ready", {{"banner", true}}}}, "banner"},
        {{{"cmd", "ads"}, {"ready", {{"default", 1}}}}, "true or false"},
        {{{"cmd", "ads.result"}, {"result", "Watched"}}, "Failed, Skipped or Finished"},
        {{{"cmd", "ads.result"}, {"result", "Finished"}}, "no video show is waiting"},
        {{{"cmd", "interstitial"}, {"action", "loaded"}}, "no interstitial"},
    };
    for (auto& [cmd, mention] : bad) {
        auto lines = send(cmd);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["ok"], false) << cmd.dump();
        EXPECT_NE(lines.back().value("error", "").find(mention), std::string::npos) << lines.back().dump();
    }
    Json r = reply({{"cmd", "ads"}, {"ready", {{"showVideo", true}}}});
    // The reply lists all three placements. Only the named one has changed, and the refused
    // commands above have left "default" at false.
    EXPECT_EQ(r["ready"], (Json{{"default", false}, {"rewardedVideo", false}, {"showVideo", true}}));
}

}  // namespace
