// Every panel a finger opens has a ✕ that a finger closes it with: the ✕ presses the back
// key, so it keeps the screen's own order (settings before more coins, one panel a press).
// Driven through the UI's pointer path in the game's own scenes, as a tap would.
#include <gtest/gtest.h>

#include <sstream>

#include "app/BackSteps.h"
#include "course/LevelManager.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/UiSystem.h"
#include "screens/SelectCarManager.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

struct Panels : ::testing::Test {
    void SetUp() override {
        AppOptions o;
        o.profileDir = (profile / "p").string();
        std::string error;
        ASSERT_TRUE(console.open(o, error)) << error;
    }
    Engine& engine() { return console.session().engine(); }
    void send(const std::string& line) { ASSERT_EQ(console.reply(line)["ok"], true) << line; }
    void call(const char* component, const char* command) {
        send(Json{{"cmd", "call"}, {"component", component}, {"command", command}}.dump());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0f / 60);
    }
    // A finger's tap at the centre of the named object: down in one frame, up in the next.
    void tap(const std::string& path) {
        Json o = console.reply(Json{{"cmd", "object"}, {"name", path}});
        ASSERT_EQ(o["activeInHierarchy"], true) << path << " is not shown: " << o;
        const auto& r = o["rect"];
        const Vec2 c{r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
        UiSystem* ui = engine().system<UiSystem>();
        ui->pointerDown(7, c);
        frames(1);
        ui->pointerUp(7, c);
        frames(1);
    }
    SelectCarManager& garage() { return *engine().findComponent<SelectCarManager>(true); }
    bool shown(const std::string& path) { return console.reply(Json{{"cmd", "object"}, {"name", path}})["activeInHierarchy"] == true; }
    test::TempDir profile;
    test::ConsoleSession console;
};

}  // namespace

TEST_F(Panels, TheGaragePanelsCloseWithTheirCrossesSettingsFirst) {
    send(R"({"cmd":"load","scene":"SelectCarScene"})");
    frames(10);
    call("SelectCarManager", "MORE_COINS");
    call("SelectCarManager", "SETTING");
    frames(60);
    EXPECT_EQ(garage().openPanels(), 2);
    tap("Canvas/SettingPanel/Close");
    EXPECT_FALSE(garage().SettingPanelDownAnimation);
    EXPECT_TRUE(garage().moreCoinsPanelDownAnimation);
    frames(60);
    tap("Canvas/MoreCoinsPanel/Close");
    EXPECT_FALSE(garage().moreCoinsPanelDownAnimation);
    EXPECT_EQ(garage().openPanels(), 0);
    frames(60);
    EXPECT_FALSE(shown("Canvas/ExitPanel")) << "a ✕ closes its panel, it does not ask to quit";
    EXPECT_TRUE(shown("Canvas/TopBar/Exit")) << "the desktop keeps its quit button";
}

// With the quit question up, the back key still raises a lowered panel first, then the next,
// and only then answers the question as NO does.
TEST_F(Panels, TheBackKeyRaisesLoweredPanelsBeforeItAnswersTheQuitQuestion) {
    send(R"({"cmd":"load","scene":"SelectCarScene"})");
    frames(10);
    send(R"({"cmd":"key","key":"back"})");
    frames(1);
    ASSERT_TRUE(shown("Canvas/ExitPanel"));
    call("SelectCarManager", "SETTING");
    call("SelectCarManager", "MORE_COINS");
    EXPECT_EQ(garage().openPanels(), 3);
    struct Step {
        bool settings, moreCoins, question;
    };
    for (const Step& s : {Step{false, true, true}, Step{false, false, true}, Step{false, false, false}, Step{false, false, true}}) {
        send(R"({"cmd":"key","key":"back"})");
        frames(1);
        EXPECT_EQ(garage().SettingPanelDownAnimation, s.settings);
        EXPECT_EQ(garage().moreCoinsPanelDownAnimation, s.moreCoins);
        EXPECT_EQ(shown("Canvas/ExitPanel"), s.question);
    }
    EXPECT_FALSE(engine().app().quitRequested);
}

TEST_F(Panels, TheUpgradePanelClosesWithItsCross) {
    send(R"({"cmd":"set","static":"SelectCarManager.car1Play","value":true})");
    send(R"({"cmd":"set","static":"SelectLevelManager.Level1_Play","value":true})");
    send(R"({"cmd":"load","scene":"Car1_Level"})");
    frames(30);
    call("LevelManager", "UPGRADE");
    frames(60);
    LevelManager* course = engine().findComponent<LevelManager>(true);
    EXPECT_EQ(course->openPanels(), 1);
    tap("CourseCanvas/UpgradePanel/UpgradeCard/Close");
    EXPECT_EQ(course->openPanels(), 0);
}

// The browser keeps one history entry for each back press the open screen takes, so that its
// Back closes what is open and leaves the page only from the garage with nothing open.
TEST_F(Panels, BackStepsCountWhatABackPressWouldClose) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int steps;
    };
    const std::string garage = R"({"cmd":"load","scene":"SelectCarScene"})";
    const std::string course = R"({"cmd":"set","static":"SelectCarManager.car1Play","value":true})"
                               "\n"
                               R"({"cmd":"set","static":"SelectLevelManager.Level1_Play","value":true})"
                               "\n"
                               R"({"cmd":"load","scene":"Car1_Level"})";
    auto call = [](const char* c, const char* m) { return Json{{"cmd", "call"}, {"component", c}, {"command", m}}.dump(); };
    const Case cases[] = {
        {"the splash", {R"({"cmd":"load","scene":"Splash"})"}, 0},
        {"the garage", {garage}, 0},
        {"the garage with settings down", {garage, call("SelectCarManager", "SETTING")}, 1},
        {"the garage with the quit question and both panels down", {garage, R"({"cmd":"key","key":"back"})", call("SelectCarManager", "SETTING"), call("SelectCarManager", "MORE_COINS")}, 3},
        {"the level screen", {R"({"cmd":"load","scene":"SelectLevel"})"}, 1},
        {"a course", {course}, 1},
        {"a course with the upgrade panel down", {course, call("LevelManager", "UPGRADE")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& block : c.lines) {
            std::istringstream in(block);
            for (std::string line; std::getline(in, line);) send(line);
            frames(1);
        }
        EXPECT_EQ(backSteps(engine()), c.steps);
    }
}
