/*
 * Starts headless game sessions from a set of options and checks what came of them: the chosen car
 * and level, the first scene, where saves go, the error for absent data, and when GUI drawing
 * happens. Each test makes its own temporary folder for the profile, so saves do not pass between
 * tests. The car and level choices are shared state outside the session, read here straight after
 * creation.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/GameSession.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

AppOptions headlessIn(const test::TempDir& dir) {
    AppOptions o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.profileDir = (dir / "profile").string();
    return o;
}

TEST(GameSession, CarAndLevelFlagsChooseAsTheScreensWould) {
    test::TempDir dir;
    // A scene without objects is enough, as this test steps no frames.
    dir.write("data/scenes/Splash.json", R"({"objects": []})");
    AppOptions o = headlessIn(dir);
    o.car = 3;
    o.level = 7;
    o.scene = "Splash";
    std::string error;
    auto session = GameSession::create(o, error);
    ASSERT_TRUE(session) << error;
    EXPECT_TRUE(SelectCarState::car3Play);
    EXPECT_FALSE(SelectCarState::car1Play);
    EXPECT_TRUE(SelectLevelState::Level7_Play);
    EXPECT_FALSE(SelectLevelState::Level1_Play);
    EXPECT_TRUE(session->engine().app().headless);
    EXPECT_EQ(session->firstScene(), "Splash");
    session->engine().prefs().setInt("TotalCoins", 5);
    EXPECT_EQ(session->engine().prefs().file(), dir / "profile" / PreferenceStore::kFileName) << "--profile holds the saves";
}

TEST(GameSession, AMissingSceneFolderIsNamed) {
    test::TempDir dir;
    std::string error;
    // Nothing was written to the folder, so data/scenes does not exist and creation has to fail.
    EXPECT_FALSE(GameSession::create(headlessIn(dir), error));
    EXPECT_NE(error.find((dir / "data" / "scenes").string()), std::string::npos) << error;
}

// A course run with nothing on the screen builds no GUI frame; the first thing that draws (a
// toast) gets one.
TEST(GameSession, AHeadlessCourseBuildsAGuiFrameOnlyForWhatDraws) {
    test::TempDir dir;
    // headlessIn is not used because its data folder would be empty, and this test loads a real
    // course.
    AppOptions o;
    o.headless = true;
    o.car = 1;
    o.level = 1;
    o.profileDir = (dir / "profile").string();
    std::string error;
    auto session = GameSession::create(o, error);
    ASSERT_TRUE(session) << error;
    Engine& engine = session->engine();
    ASSERT_TRUE(engine.loadSceneNow("Car1_Level"));
    UiSystem* ui = engine.system<UiSystem>();
    ASSERT_TRUE(ui);
    for (int i = 0; i < 30; ++i) session->frame(1.0f / 30);
    EXPECT_EQ(ui->drawData(), nullptr) << "a frame was built that nothing drew into";
    Toasts::of(engine).show("Hello", 1);
    session->frame(1.0f / 30);
    ASSERT_NE(ui->drawData(), nullptr);
    // A built frame can still be empty, so the vertex count is checked too.
    EXPECT_GT(ui->drawData()->TotalVtxCount, 0) << "the toast drew nothing";
}

}  // namespace
