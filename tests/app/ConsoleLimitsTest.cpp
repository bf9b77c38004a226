// Console lines of any shape get one reply and leave the game running; values the game's members
// cannot hold are refused instead of wrapped; a step may stand for one long stalled frame.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "app/automation/AutomationDriver.h"
#include "state/CrossSceneState.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

// Drives a console session with text lines and judges it by the JSON replies and by the state read
// back afterwards. The fixture opens the console on a small scene folder of its own, so the tests
// for bad lines, statics and long steps need no game assets. Refusals go through one helper, which
// checks the reply count, the failure flag and the wording. The last test stands outside the
// fixture because it plays real scenes, where loading and crashing move the counters it has set.
class ConsoleLimits : public ::testing::Test {
protected:
    void SetUp() override {
        // The slider object gives the lines that name "Volume" something to find, so they are
        // refused for their number and not for a missing object.
        data.write("scenes/Splash.json", R"({"objects": [{"name": "Volume", "components": [{"type": "Slider"}]}]})");
        AppOptions o;
        o.dataDir = data.path().string();
        o.profileDir = (profile / "p").string();
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
        ASSERT_EQ(reply(R"({"cmd": "load"})")["ok"], true);
    }
    Json reply(const std::string& line) { return console.reply(line); }
    // One line in, exactly one line out, and it says what was wrong.
    void expectRefused(const std::string& line, const std::string& mention) {
        auto lines = console.send(line);
        // Stops the helper before lines[0] is read from an empty reply. The caller's loop still
        // goes on to its next line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["ok"], false);
        EXPECT_NE(lines[0].value("error", "").find(mention), std::string::npos) << lines[0].dump().substr(0, 300);
    }
    // Members are destroyed in reverse order, so the console goes before the folders it was opened
    // on.
    test::TempDir data, profile;
    test::ConsoleSession console;
};

TEST_F(ConsoleLimits, LinesOfAnyShapeGetOneFailureReplyAndTheConsoleGoesOn) {
    // Each line is paired with words its error must contain, so a refusal for another reason
    // fails. The 31 balanced brackets must get past the depth limit and be refused for not being
    // an object. The explicit length 18 keeps the NUL and the brace after it, which a plain
    // literal would lose. 4294967297 is 2^32 + 1 and would pass as level 1 if cut to 32 bits.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {std::string(100000, '['), "nested deeper than"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
        {[] {
             // The nesting starts inside a field of a well-formed command, so depth has to be
             // limited below the top level too.
             std::string s = R"({"cmd": "step", "frames": )";
             for (int i = 0; i < 50000; ++i) s += R"({"a": )";
             return s;
         }(),
         "nested deeper than"},
        {R"({"cmd": "engine", "x": )" + std::string(AutomationDriver::kMaxLineBytes, '1') + "}", "longer than"},
        {"[" + std::string(30, '[') + "1" + std::string(31, ']'), "JSON object"},
        {"{\"cmd\": \"get\", \"static\": \"\xff\xfe\"}", "not JSON"},
        {std::string("{\"cmd\": \"engine\"\0}", 18), "not JSON"},
        {R"({"cmd": "step", "dt": 1e999})", "not JSON"},
        {R"({"cmd": ["step"]})", "\"cmd\""},
        {R"({"cmd": "set", "name": "Volume", "value": 1e39})", "range of a float"},
        {R"({"cmd": "set", "name": "Volume", "position": [0, 1e300, 0]})", "range of a float"},
        {R"({"cmd": "tilt", "x": -1e39})", "range of a float"},
        {R"({"cmd": "focus", "level": 4294967297})", "32-bit"},
        {R"({"cmd": "prefs.set", "key": "TotalCoins\u0000junk", "value": 900})", "NUL"},
    };
    for (auto& [line, mention] : bad) {
        // Cut to 80 characters because some of these lines run to 100000 and more.
        SCOPED_TRACE(line.substr(0, 80));
        expectRefused(line, mention);
    }
    EXPECT_EQ(reply(R"({"cmd": "step"})")["ok"], true) << "the console goes on";
}

TEST_F(ConsoleLimits, ARunReadingAnEndlessLineSkipsItAndAnswersTheNext) {
    std::ostringstream out;
    // Twice the limit, so a reader that merely cut the line at the limit would answer the rest as
    // further lines and give more than two replies.
    std::istringstream in(std::string(AutomationDriver::kMaxLineBytes * 2, 'x') + "\n{\"cmd\": \"engine\"}\n");
    {
        AutomationDriver driver(out);
        // A refused line does not count against the run: its result is still 0 at the end of
        // input.
        EXPECT_EQ(driver.run(console.session(), in), 0);
    }
    std::istringstream lines(out.str());
    std::vector<Json> replies;
    for (std::string l; std::getline(lines, l);) replies.push_back(Json::parse(l));
    ASSERT_EQ(replies.size(), 2u) << out.str().substr(0, 400);
    EXPECT_EQ(replies[0]["ok"], false);
    EXPECT_NE(replies[0]["error"].get<std::string>().find("longer than"), std::string::npos);
    EXPECT_EQ(replies[1]["ok"], true);
}

TEST_F(ConsoleLimits, StaticsRefuseValuesTheirTypeCannotHold) {
    struct Case {
        const char* member;
        const char* value;
        const char* mention;
    };
    // The values are kept as text so the console gets these exact digits. The first two integers
    // lie one outside the int range on either side; the third is 2^64 - 1, which would turn into
    // -1 if cut to 32 bits. -1.7e308 fits a double but not a float.
    const std::vector<Case> cases = {
        {"GameOver.adCounter", "-2147483649", "32-bit"},
        {"GameOver.adCounter", "2147483648", "32-bit"},
        {"GameOver.adCounter", "18446744073709551615", "32-bit"},
        {"SelectCarManager.MasterVolumeSliderValue", "1e39", "range of a float"},
        {"SelectCarManager.MasterVolumeSliderValue", "-1.7e308", "range of a float"},
    };
    // Known values to compare with after the refusals. 0.5 is exact in a float, so it reads back
    // equal.
    reply(R"({"cmd": "set", "static": "GameOver.adCounter", "value": 7})");
    reply(R"({"cmd": "set", "static": "SelectCarManager.MasterVolumeSliderValue", "value": 0.5})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value);
        expectRefused(std::string(R"({"cmd": "set", "static": ")") + c.member + R"(", "value": )" + c.value + "}", c.mention);
    }
    EXPECT_EQ(reply(R"({"cmd": "get", "static": "GameOver.adCounter"})")["value"], 7) << "unchanged";
    EXPECT_EQ(reply(R"({"cmd": "get", "static": "SelectCarManager.MasterVolumeSliderValue"})")["value"], 0.5);
    EXPECT_EQ(reply(R"({"cmd": "set", "static": "GameOver.adCounter", "value": -2147483648})")["ok"], true) << "the edge fits";
}

TEST_F(ConsoleLimits, AStepTakesOneFrameOfUpToAMinute) {
    Json r = reply(R"({"cmd": "step", "dt": 5})");
    EXPECT_EQ(r["ok"], true) << r.dump();
    // The whole 5 seconds must reach the clock, not a shortened frame.
    EXPECT_EQ(r["time"], 5.0);
    EXPECT_EQ(reply(R"({"cmd": "step", "dt": 60})")["ok"], true);
    expectRefused(R"({"cmd": "step", "dt": 60.5})", "at most 60 seconds");
    expectRefused(R"({"cmd": "step", "dt": 0})", "more than 0");
    // 5 + 60: the two refused steps added no time.
    EXPECT_EQ(reply(R"({"cmd": "engine"})")["time"], 65.0);
}

// Counts that only grow stop at the largest int, however a QA script set them: the garage's
// openings, and a course's game-over sequences with the rotation between the two ad kinds.
TEST(ConsoleCounters, CountsAtTheLargestIntStayThere) {
    test::TempDir profile;
    test::ConsoleSession console;
    AppOptions o;
    o.dataDir = DUNEBOLT_TEST_ASSETS;
    o.profileDir = (profile / "p").string();
    std::string error;
    ASSERT_TRUE(console.open(o, error)) << error;
    // Starts the counters and choices afresh, whatever earlier tests in this process left in them.
    resetCrossSceneState();
    auto reply = [&](const std::string& line) { return console.reply(line); };
    const std::string kMax = "2147483647";
    auto get = [&](const std::string& member) { return reply(R"({"cmd": "get", "static": ")" + member + R"("})")["value"]; };

    // Set before the load, because opening the garage is what counts one more.
    ASSERT_EQ(reply(R"({"cmd": "set", "static": "SelectCarManager.adCounter", "value": )" + kMax + "}")["ok"], true);
    ASSERT_EQ(reply(R"({"cmd": "load", "scene": "SelectCarScene"})")["ok"], true);
    EXPECT_EQ(get("SelectCarManager.adCounter"), INT_MAX);

    struct Case {
        const char* member;
        bool afterLoad;  // the scene's start resets the count of the scene's own sequences
    };
    for (const Case& c : {Case{"GameOver.adCounterRandom", false}, Case{"GameOver.adCounter", true}}) {
        SCOPED_TRACE(c.member);
        const std::string set = std::string(R"({"cmd": "set", "static": ")") + c.member + R"(", "value": )" + kMax + "}";
        // The rotation count is set ahead of the load, and the other count only after it, since
        // the scene's start would wipe it.
        if (!c.afterLoad) {
            ASSERT_EQ(reply(set)["ok"], true);
        }
        reply(R"({"cmd": "set", "static": "SelectCarManager.car3Play", "value": true})");
        reply(R"({"cmd": "set", "static": "SelectLevelManager.Level4_Play", "value": true})");
        ASSERT_EQ(reply(R"({"cmd": "load", "scene": "Car3_Level"})")["ok"], true);
        if (c.afterLoad) {
            ASSERT_EQ(reply(set)["ok"], true);
        }
        reply(R"({"cmd": "step", "frames": 90})");
        reply(R"({"cmd": "call", "component": "CarChange", "command": "GAME_PLAY"})");
        reply(R"({"cmd": "step", "frames": 120})");
        // Puts the car above the course with a downward speed, so that it crashes within the
        // frames that follow.
        reply(R"({"cmd": "set", "tag": "Player", "position": [0, 3, 30], "velocity": [0, -8, 6]})");
        reply(R"({"cmd": "step", "frames": 240})");
        // Without a crash the count would stay at the largest int untouched, and the next check
        // would prove nothing.
        EXPECT_EQ(get("GameOver.gameOverValue"), true) << "the car crashed";
        EXPECT_EQ(get(c.member), INT_MAX);
    }
}

}  // namespace
