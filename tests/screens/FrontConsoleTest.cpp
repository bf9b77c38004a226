/*
 * Plays the splash, garage and level selection scenes by sending JSON commands to a console
 * session and reading what comes back. send() returns all the lines a command produced, with
 * events first and the reply last, while reply() is for commands where only the answer matters.
 * State carries over from command to command within a test, so their order is part of each
 * scenario. Scene changes and texts show up after frames are stepped, which is why step commands
 * stand before many of the checks.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/GameSession.h"
#include "app/automation/AutomationDriver.h"
#include "platform/engine/base/Log.h"
#include "services/AchievementResource.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

// The game's own scenes driven through the QA console, as other tools drive them.
class FrontConsole : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        // The profile lives in the test's own temporary folder, so coins and settings written by
        // one test are not seen by the next.
        o.profileDir = (profile / "p").string();
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
    }
    std::vector<Json> send(const std::string& line) { return console.send(line); }
    Json reply(const std::string& line) { return console.reply(line); }
    static std::vector<Json> events(const std::vector<Json>& lines, const std::string& kind) {
        return test::ConsoleSession::events(lines, kind);
    }
    // Declared before the console so that it is destroyed after it: the session is gone before its
    // profile folder is.
    test::TempDir profile;
    test::ConsoleSession console;
};

}  // namespace

TEST_F(FrontConsole, TheLaunchSignsInThroughTheScriptedServicesAndTheSplashOpensTheGarage) {
    // The refusal is scripted before the load, because the sign-in happens during the load and
    // would otherwise be over already.
    ASSERT_EQ(reply(R"({"cmd":"social","auth":false})")["ok"], true);
    auto lines = send(R"({"cmd":"load"})");
    ASSERT_EQ(lines.back()["scene"], "Splash");
    std::vector<std::string> ops;
    for (auto& e : events(lines, "social")) ops.push_back(e["op"]);
    // The order counts too: the sign-in comes third, and the next check relies on that position.
    EXPECT_EQ(ops, (std::vector<std::string>{"debugLog", "activate", "authenticate"}));
    EXPECT_EQ(events(lines, "social")[2]["success"], false);
    reply(R"({"cmd":"step","frames":301})");
    EXPECT_EQ(reply(R"({"cmd":"engine"})")["scene"], "SelectCarScene");
    EXPECT_EQ(reply(R"({"cmd":"get","static":"AchievementResource.achievement_coined_it"})")["value"],
              AchievementResource::achievement_coined_it);
}

TEST_F(FrontConsole, FocusBringsALevelToTheCentreAndTheLinksReportTheirTargets) {
    reply(R"({"cmd":"load","scene":"SelectLevel"})");
    Json r = reply(R"({"cmd":"focus","level":7})");
    ASSERT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(reply(R"({"cmd":"get","static":"SelectLevelManager.Level7_Play"})")["value"], true);
    // Focus belongs to one level at a time, so the neighbour must be off while level 7 is on.
    EXPECT_EQ(reply(R"({"cmd":"get","static":"SelectLevelManager.Level6_Play"})")["value"], false);
    Json button = reply(R"({"cmd":"object","ref":"SelectLevelManager.Level7_Button"})");
    EXPECT_GE(button["localScale"][0].get<float>(), 1.5f);
    EXPECT_EQ(button["interactable"], true);
    // A level number outside the range is answered with ok set to false.
    EXPECT_EQ(reply(R"({"cmd":"focus","level":21})")["ok"], false);

    auto rate = send(R"({"cmd":"call","component":"SelectLevelManager","command":"RATE_US"})");
    ASSERT_EQ(events(rate, "url").size(), 1u);
    auto share = send(R"({"cmd":"call","component":"SelectLevelManager","command":"FACEBOOK"})");
    ASSERT_EQ(events(share, "intent").size(), 1u);
    // The shared text must be the very link that the rating button opens, so the two cannot drift
    // apart.
    EXPECT_EQ(events(share, "intent")[0]["extras"]["android.intent.extra.TEXT"], events(rate, "url")[0]["url"]);
}

TEST_F(FrontConsole, TheGarageScenePlaysThroughItsButtons) {
    reply(R"({"cmd":"load","scene":"SelectCarScene"})");
    // Exactly the amount the third car takes: after PLAY the balance is 0.
    reply(R"({"cmd":"prefs.set","key":"TotalCoins","value":20000})");
    reply(R"({"cmd":"click","ref":"SelectCarManager.privacy_img"})");  // not a button: nothing happens
    reply(R"({"cmd":"call","component":"SelectCarManager","command":"NEXT_CAR"})");
    reply(R"({"cmd":"call","component":"SelectCarManager","command":"NEXT_CAR"})");
    reply(R"({"cmd":"set","ref":"SelectCarManager.MusicVolumeSlider","value":0.25})");
    // The coin text and the static volume value are read after this frame, which lets the scene
    // pick up the new balance and slider position.
    reply(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(reply(R"({"cmd":"object","ref":"SelectCarManager.addCoinText"})")["text"], "20000  ");
    EXPECT_FLOAT_EQ(reply(R"({"cmd":"get","static":"SelectCarManager.MusicVolumeSliderValue"})")["value"].get<float>(), 0.25f);
    auto play = send(R"({"cmd":"call","component":"SelectCarManager","command":"PLAY"})");
    // PLAY takes the coins and marks the third car, reached by the two NEXT_CAR calls, right away;
    // the next scene is checked one frame later.
    EXPECT_EQ(reply(R"({"cmd":"prefs.get","key":"TotalCoins"})")["value"], 0);
    EXPECT_EQ(reply(R"({"cmd":"get","static":"SelectCarManager.car3Play"})")["value"], true);
    reply(R"({"cmd":"step","frames":1})");
    EXPECT_EQ(reply(R"({"cmd":"engine"})")["scene"], "SelectLevel");
}
