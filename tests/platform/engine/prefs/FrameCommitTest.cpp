// Where the frame commits saved progress: after each phase of the frame's handlers (an action
// made in a physics step is on disk before the frame's updates run), before the scene switch
// they asked for, and after the new scene's start.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

// What another program reads from the save file at this moment.
int onDisk(const std::filesystem::path& dir, const char* key) {
    // A connection of its own sees committed data only, not what the store still holds back. A
    // missing file, table or key gives 0, so the tests write values other than 0 where they look
    // for a commit.
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / PreferenceStore::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        // SQLITE_STATIC tells SQLite not to copy the key, which is fine here because the caller's
        // string outlives the statement.
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    // The statement must go before the connection, as sqlite3_close refuses to close while one is
    // open; finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// Lets a test give each phase of the frame its own function. A phase left unset is skipped, since
// calling an empty std::function throws.
struct Hook : Component {
    std::function<void(Hook&)> onStart, onFixedUpdate, onUpdate, onLateUpdate, onGui;
    void start() override {
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate(*this);
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void onGUI() override {
        if (onGui) onGui(*this);
    }
};

TEST(FrameCommit, AnActionIsOnDiskAsSoonAsThePhaseOfHandlersThatMadeItHasRun) {
    // Declared before the engine so that it is destroyed after it, and the directory outlasts the
    // store that writes there.
    test::TempDir dir;
    Engine engine;
    std::string error;
    engine.setPrefs(PreferenceStore::open(dir.path(), error));
    auto scenes = std::make_shared<SceneBuilders>();
    engine.setSceneSource(scenes);
    bool armed = false;
    // -1 marks a handler that never ran, apart from 0, which means that it ran and found nothing
    // on disk.
    int finishSeenInUpdate = -1, rewardSeenInLateUpdate = -1, awardSeenInGui = -1;
    scenes->add("Course", [&](Engine& e) {
        Hook* h = e.createObject("Finish")->addComponent<Hook>();
        h->onFixedUpdate = [&](Hook& self) {
            // A frame may hold more than one physics step, so the value is checked first and
            // written only once.
            if (armed && self.engine().prefs().getInt("Level2Unlock") == 0) self.engine().prefs().setInt("Level2Unlock", 1);
        };
        // The handlers form a chain: each looks on disk for what the phase before it wrote, then
        // makes a change for the next one to find.
        h->onUpdate = [&](Hook& self) {
            if (!armed) return;
            finishSeenInUpdate = onDisk(dir.path(), "Level2Unlock");
            self.engine().prefs().setInt("TotalCoins", 500);
        };
        h->onLateUpdate = [&](Hook& self) {
            if (!armed) return;
            rewardSeenInLateUpdate = onDisk(dir.path(), "TotalCoins");
            self.engine().prefs().setInt("Level1Complete", 1);
        };
        h->onGui = [&](Hook&) {
            if (armed) awardSeenInGui = onDisk(dir.path(), "Level1Complete");
        };
    });
    ASSERT_TRUE(engine.loadSceneNow("Course"));
    engine.frame(1.0f / 60);
    // The first frame passes with the handlers idle, so everything seen on disk was written within
    // the single frame that follows.
    armed = true;
    engine.frame(1.0f / 60);
    EXPECT_EQ(finishSeenInUpdate, 1) << "a finish in a physics step waited for the frame's updates";
    EXPECT_EQ(rewardSeenInLateUpdate, 500) << "a change in an update waited for the late updates";
    EXPECT_EQ(awardSeenInGui, 1) << "a change in a late update waited for the GUI pass";
}

TEST(FrameCommit, AnActionIsOnDiskBeforeTheSceneItSwitchesToIsBuiltAndTheNewScenesWritesAfterItStarts) {
    test::TempDir dir;
    Engine engine;
    std::string error;
    engine.setPrefs(PreferenceStore::open(dir.path(), error));
    auto scenes = std::make_shared<SceneBuilders>();
    engine.setSceneSource(scenes);
    int unlockSeenByTheNextScene = -1;
    scenes->add("Garage", [](Engine& e) {
        e.createObject("Manager")->addComponent<Hook>()->onUpdate = [](Hook& h) {
            // Waiting for the second frame lets the test check after the first that nothing is on
            // disk yet.
            if (h.engine().time().frameCount != 2) return;
            h.engine().prefs().setInt("TotalCoins", 0);  // a purchase, then the next screen
            h.engine().prefs().setInt("Car3Unlock", 1);
            // loadScene only asks for the switch, which comes later in the same frame, after a
            // commit; loadSceneNow, used below, loads before it returns.
            h.engine().loadScene("Levels");
        };
    });
    scenes->add("Levels", [&](Engine& e) {
        // This runs while the new scene is being built, the earliest point at which it could read
        // the save file.
        unlockSeenByTheNextScene = onDisk(dir.path(), "Car3Unlock");
        e.createObject("Carousel")->addComponent<Hook>()->onStart = [](Hook& h) { h.engine().prefs().setInt("Level2Seen", 1); };
    });
    ASSERT_TRUE(engine.loadSceneNow("Garage"));
    engine.frame(1.0f / 60);
    EXPECT_EQ(onDisk(dir.path(), "Car3Unlock"), 0);
    engine.frame(1.0f / 60);
    EXPECT_EQ(unlockSeenByTheNextScene, 1) << "the purchase was committed before the switch";
    EXPECT_EQ(onDisk(dir.path(), "Level2Seen"), 1) << "the new scene's start was committed with its load";
    // Nothing may be left waiting for the next frame, or a program stopped here would lose it.
    EXPECT_FALSE(engine.prefs().hasUncommitted());
}

}  // namespace
