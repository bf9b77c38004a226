// A course scene holds the twenty level roots and builds a level's objects the first time its
// root is shown: the chosen level when the course opens, again after Restart, the next one after
// Next Level. The QA console and the autopilot see what a course built whole shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "platform/engine/runtime/Engine.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

namespace dune {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The levels whose objects exist in the running course.
std::set<int> builtLevels(Engine& engine) {
    std::set<int> built;
    for (int n = 1; n <= 20; ++n)
        if (SceneObject* root = engine.scene().findByPath("_Level" + std::to_string(n)); root && !root->children().empty()) built.insert(n);
    return built;
}

// The game's data with every level built with its course, as before levels waited for their roots.
fs::path wholeCourseData(const test::TempDir& dir) {
    const fs::path data = dir / "data";
    fs::copy(DUNEBOLT_TEST_ASSETS, data, fs::copy_options::recursive);
    const fs::path levels = data / "templates/course/course_levels.json";
    std::stringstream text;
    text << std::ifstream(levels).rdbuf();
    std::string s = text.str();
    int changed = 0;
    for (size_t at; (at = s.find("\"buildWhenActive\": true")) != std::string::npos; ++changed)
        s.replace(at, std::string("\"buildWhenActive\": true").size(), "\"buildWhenActive\": false");
    EXPECT_EQ(changed, 20) << "every level root waits for its activation in the shipped data";
    std::ofstream(levels, std::ios::trunc) << s;
    return data;
}

struct Console {
    explicit Console(const fs::path& data) {
        AppOptions o;
        o.dataDir = data.string();
        o.profileDir = (profile / "p").string();
        std::string error;
        EXPECT_TRUE(session.open(o, error)) << error;
    }
    Json reply(const Json& cmd) {
        Json r = session.reply(cmd);
        EXPECT_EQ(r["ok"], true) << cmd.dump() << " -> " << r.dump();
        return r;
    }
    void openCourse(int level) {
        reply({{"cmd", "set"}, {"static", "SelectCarManager.car1Play"}, {"value", true}});
        reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level" + std::to_string(level) + "_Play"}, {"value", true}});
        reply({{"cmd", "load"}, {"scene", "Car1_Level"}});
    }
    Engine& engine() { return session.session().engine(); }
    test::TempDir profile;
    test::ConsoleSession session;
};

TEST(CourseLevels, OnlyTheLevelShownIsBuiltAndRestartAndNextLevelBuildTheirs) {
    Console c(DUNEBOLT_TEST_ASSETS);
    c.openCourse(13);
    EXPECT_EQ(builtLevels(c.engine()), std::set<int>{13});
    EXPECT_TRUE(c.engine().scene().findByPath("_Level13/FinishZone")->activeInHierarchy());

    c.reply({{"cmd", "call"}, {"component", "LevelManager"}, {"command", "RESTART"}});
    c.reply({{"cmd", "step"}});
    EXPECT_EQ(builtLevels(c.engine()), std::set<int>{13}) << "the same level, built anew";

    c.reply({{"cmd", "call"}, {"component", "LevelManager"}, {"command", "NEXTLEVEL"}});
    c.reply({{"cmd", "step"}});
    EXPECT_EQ(builtLevels(c.engine()), std::set<int>{14});
    EXPECT_EQ(c.reply({{"cmd", "get"}, {"static", "LevelManager.TrophyValue"}})["value"], 45);

    c.reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level14_Play"}, {"value", false}});
    c.reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level20_Play"}, {"value", true}});
    c.reply({{"cmd", "load"}, {"scene", "Car1_Level"}});
    c.reply({{"cmd", "call"}, {"component", "LevelManager"}, {"command", "NEXTLEVEL"}});
    c.reply({{"cmd", "step"}});
    EXPECT_EQ(builtLevels(c.engine()), std::set<int>{1}) << "past level 20, level 1";

    // Every flagged level is shown, so every flagged level is built.
    c.reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level3_Play"}, {"value", true}});
    c.reply({{"cmd", "set"}, {"static", "SelectLevelManager.Level7_Play"}, {"value", true}});
    c.reply({{"cmd", "load"}, {"scene", "Car1_Level"}});
    EXPECT_EQ(builtLevels(c.engine()), (std::set<int>{1, 3, 7}));
}

// The same lines to a course that builds its levels when shown and to one built whole get the
// same lines back, word for word: the drive, then queries that reach into levels not shown.
TEST(CourseLevels, TheConsoleRepliesAsToACourseBuiltWhole) {
    test::TempDir whole;
    const fs::path wholeData = wholeCourseData(whole);
    const std::vector<Json> script = {
        {{"cmd", "set"}, {"static", "SelectCarManager.car1Play"}, {"value", true}},
        {{"cmd", "set"}, {"static", "SelectLevelManager.Level16_Play"}, {"value", true}},
        {{"cmd", "load"}, {"scene", "Car1_Level"}},
        {{"cmd", "step"}, {"frames", 30}},
        {{"cmd", "click"}, {"name", "PlayButton"}},
        {{"cmd", "hold"}, {"ref", "LevelManager.gas"}, {"down", true}},
        {{"cmd", "step"}, {"frames", 240}},
        {{"cmd", "object"}, {"tag", "Player"}},
        {{"cmd", "object"}, {"layer", "Plane"}},
        {{"cmd", "object"}, {"ref", "LevelCompleted.StarFill3Image"}},
        {{"cmd", "count"}, {"template", "L16_Ball"}},
        {{"cmd", "object"}, {"name", "_Level16/FinishZone"}},
        {{"cmd", "object"}, {"ref", "LevelManager._Level5"}},
        {{"cmd", "object"}, {"name", "_Level5/FinishZone"}},
        {{"cmd", "object"}, {"name", "FinishZone"}},
        {{"cmd", "count"}, {"template", "L20_Ball"}},
        {{"cmd", "get"}, {"component", "FanRotate"}, {"field", "enabled"}},
        {{"cmd", "engine"}},
    };
    std::vector<std::vector<Json>> lines[2];
    for (int run = 0; run < 2; ++run) {
        Console c(run ? wholeData : fs::path(DUNEBOLT_TEST_ASSETS));
        for (const Json& cmd : script) lines[run].push_back(c.session.send(cmd));
        if (run == 0) {
            EXPECT_EQ(builtLevels(c.engine()).size(), 20u) << "the bare name looked through every level";
        }
    }
    ASSERT_EQ(lines[0].size(), lines[1].size());
    for (size_t i = 0; i < script.size(); ++i) EXPECT_EQ(lines[0][i], lines[1][i]) << script[i].dump();
}

// The autopilot's runs are the same runs: every step of the car alike to the last bit.
TEST(CourseLevels, TheAutopilotDrivesEachLevelAsOnACourseBuiltWhole) {
    test::TempDir whole;
    const fs::path wholeData = wholeCourseData(whole);
    for (int level : {1, 13, 16, 20}) {
        SCOPED_TRACE("level " + std::to_string(level));
        struct Outcome {
            AutopilotResult result;
            Vec3 carAt{0};
        } outcome[2];
        for (int run = 0; run < 2; ++run) {
            test::TempDir profile;
            AppOptions o;
            o.headless = true;
            o.automation = true;
            o.dataDir = (run ? wholeData : fs::path(DUNEBOLT_TEST_ASSETS)).string();
            o.profileDir = profile.path().string();
            std::string error;
            auto game = GameSession::create(o, error);
            ASSERT_TRUE(game) << error;
            AutopilotRun drive(game->engine(), 1, level);
            ASSERT_TRUE(drive.open(error)) << error;
            if (run == 0) {
                EXPECT_EQ(builtLevels(game->engine()), std::set<int>{level});
            }
            drive.pressPlay();
            while (drive.running()) game->frame(1.0f / 30);
            outcome[run] = {drive.result(), game->engine().findWithTag("Player")->position()};
        }
        EXPECT_TRUE(outcome[0].result.finished);
        EXPECT_EQ(outcome[0].result.clock, outcome[1].result.clock);
        EXPECT_EQ(outcome[0].result.stars, outcome[1].result.stars);
        EXPECT_EQ(outcome[0].result.gameSeconds, outcome[1].result.gameSeconds);
        EXPECT_EQ(outcome[0].carAt, outcome[1].carAt);
    }
}

}  // namespace
}  // namespace dune
