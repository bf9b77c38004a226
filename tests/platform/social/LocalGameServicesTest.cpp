/*
 * Checks achievements that are kept in the engine's preference database instead of an online
 * service. The client is installed with a small catalogue, activated, and then driven through the
 * social functions, which answer through callbacks. An unlock shows in unlockedAt, as a toast, and
 * as a table row once the preferences commit. Order matters: sign-in fails before activation, and
 * after a failed sign-in a report is refused.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/social/LocalGameServices.h"
#include "platform/social/SocialSetup.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

std::vector<AchievementInfo> catalogue() { return {{"ach_a", "Alpha", "first"}, {"ach_b", "Beta", "second"}}; }

// client stays null until start() has run, so a test calls start() before it uses client. A test
// that wants a save file sets the engine's preferences before that.
struct LocalClient : ::testing::Test {
    Engine engine;
    LocalGameServices* client = nullptr;
    void start(SocialMode mode = SocialMode::Ok) {
        client = &installLocalGameServices(engine, mode, catalogue());
        // A fixed clock lets the tests compare the unlock date exactly.
        client->setClock([] { return std::int64_t{1700000000}; });
        client->activate(engine);
    }
    // Works only because the callback is run before reportProgress returns; an answer that came
    // later would be read as false.
    bool report(const std::string& id) {
        bool answer = false;
        social::reportProgress(engine, id, 100.0, [&](bool ok) { answer = ok; });
        return answer;
    }
    // COUNT(*) yields one row even for an empty table, so a single step is enough. The statement
    // is finalized because an open one would keep the database from closing.
    int tableRows() {
        engine.commitPrefs();  // an unlock lands with the frame's commit
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(engine.prefs().database(), "SELECT COUNT(*) FROM achievements", -1, &st, nullptr);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
};

}  // namespace

TEST_F(LocalClient, AFirstUnlockIsStoredWithItsDateAndAnnouncedOnce) {
    start();
    bool signedIn = false;
    social::authenticateLocalUser(engine, [&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(signedIn);
    EXPECT_TRUE(report("ach_a"));
    EXPECT_EQ(client->unlockedAt("ach_a"), std::int64_t{1700000000});
    EXPECT_EQ(tableRows(), 1);
    ASSERT_EQ(Toasts::of(engine).shown().size(), 1u);
    EXPECT_EQ(Toasts::of(engine).shown()[0].text, "Achievement unlocked: Alpha");

    // Reported again on every frame: answered from memory, nothing written, no new toast.
    const int changes = sqlite3_total_changes(engine.prefs().database());
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(report("ach_a"));
    // This counter covers the rows changed since the connection was opened, so a single rewritten
    // row among the 100 reports would move it.
    EXPECT_EQ(sqlite3_total_changes(engine.prefs().database()), changes);
    EXPECT_EQ(Toasts::of(engine).shown().size(), 1u);
    EXPECT_FALSE(client->unlockedAt("ach_b"));
    // Being signed in is not enough: an id outside the catalogue is answered with false.
    EXPECT_FALSE(report("not_in_the_catalogue"));
}

TEST_F(LocalClient, UnlocksSurviveARestartOfTheClient) {
    test::TempDir dir;
    std::string error;
    engine.setPrefs(PreferenceStore::open(dir.path(), error));
    start();
    social::authenticateLocalUser(engine, nullptr);
    report("ach_b");
    // No frame or explicit commit runs after the report, so the unlock has to be in the file by
    // the time the preferences are given up.
    engine.setPrefs(nullptr);  // the game closes its save folder
    Engine next;               // the next run of the game
    next.setPrefs(PreferenceStore::open(dir.path(), error));
    // Neither activated nor signed in, and its clock is not set, so the date it returns can only
    // come from the file.
    LocalGameServices again(next);
    EXPECT_EQ(again.unlockedAt("ach_b"), std::int64_t{1700000000});
}

// The table keeps no statement open on the save file: the engine's shutdown closes the file
// (SQLite removes the write-ahead log when the last connection closes), with no error line.
TEST(LocalClientShutdown, TheSaveFileClosesAtExitAfterAnUnlock) {
    // Folder and log capture are declared outside the engine's scope, so they are still there when
    // the engine shuts down and any error line from closing is counted.
    test::TempDir dir;
    LogCapture log;
    {
        Engine engine;
        std::string error;
        engine.setPrefs(PreferenceStore::open(dir.path(), error));
        auto& client = installLocalGameServices(engine, SocialMode::Ok, catalogue());
        client.activate(engine);
        social::authenticateLocalUser(engine, nullptr);
        social::reportProgress(engine, "ach_a", 100.0, nullptr);
        engine.frame(1.0f / 60);
        ASSERT_TRUE(client.unlockedAt("ach_a"));
        // Shows that the log exists while the file is open; without this, its absence after
        // shutdown would prove nothing.
        ASSERT_TRUE(std::filesystem::exists(dir / "prefs.sqlite-wal"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite-wal")) << "the save file was left open at exit";
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(LocalClient, AFailedSignInRecordsNothing) {
    start(SocialMode::Fail);
    // Starts as true, so a false afterwards proves that the callback ran.
    bool answer = true;
    social::authenticateLocalUser(engine, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(report("ach_a"));
    EXPECT_FALSE(client->unlockedAt("ach_a"));
    EXPECT_TRUE(Toasts::of(engine).shown().empty());
}

TEST_F(LocalClient, WithoutAScreenTheAchievementsScreenClosesAtOnceAndHoldsNoFrames) {
    start();
    social::showAchievementsUI(engine);
    // The screen counts as open until the next frame, and it is that frame that closes it.
    EXPECT_TRUE(client->achievementsScreenOpen());
    engine.frame(1.0f / 60);
    EXPECT_FALSE(client->achievementsScreenOpen());
    EXPECT_FALSE(engine.app().framesHeld);
}

TEST(SocialEntryPoints, BeforeActivationEveryRequestFails) {
    Engine engine;
    bool answer = true;
    social::authenticateLocalUser(engine, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    // social::active can be asked even though nothing has been installed in this engine.
    EXPECT_FALSE(social::active(engine).localUserAuthenticated());
}
