/*
 * Checks how a GhostStore keeps ghost runs beside the progress held by a PreferenceStore. Made-up
 * runs are offered to a store built on open preferences and reach the disk when those preferences
 * commit; opening the same folder again then shows what lasted. Other tests spoil the ghost file
 * or drop its table and check that the coins saved through the preferences still come through. The
 * store is built on the preferences, so each test declares them first, which makes the store the
 * first of the two to be destroyed.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/ghost/GhostStore.h"
#include "support/TempDir.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

constexpr GhostLimits kLimits{20, 5};

// Builds a run with a straight path along z and one tick entry for each whole clock second. With
// clock 20 the ticks are t = 0 to 19, each pointing at sample t * kSampleRate; the clamp to n - 1
// keeps an index inside samples when the clock runs longer than the finish time.
GhostRun finished(int level, int car, int clock, float finish) {
    GhostRun run;
    run.level = level, run.car = car, run.clock = clock, run.finishTime = finish;
    // The cast drops a part interval and the one added counts the sample at time zero, so even a
    // finish of 0 gives one sample and n - 1 stays a valid index.
    const int n = static_cast<int>(finish * GhostRun::kSampleRate) + 1;
    for (int i = 0; i < n; ++i) run.samples.push_back({Vec3(0, 25, i * 0.5f), Quat(1, 0, 0, 0), 0, 0});
    for (int t = 0; t < clock; ++t) run.tickSamples.push_back(static_cast<uint32_t>(std::min(n - 1, t * GhostRun::kSampleRate)));
    return run;
}

// A failed open is recorded with EXPECT_, since gtest's ASSERT_ macros return without a value and
// do not compile in a function that returns one.
std::unique_ptr<PreferenceStore> openPrefs(const fs::path& dir) {
    std::string error;
    auto prefs = PreferenceStore::open(dir, error);
    EXPECT_TRUE(prefs) << error;
    return prefs;
}

// Finding the prefix with rfind at position 0 is a starts-with test: ghosts.sqlite.broken-1
// counts, plain ghosts.sqlite does not. Directory order is unspecified, so callers use only the
// number of entries.
std::vector<fs::path> brokenAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("ghosts.sqlite.broken-", 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace

TEST(GhostStore, KeepsTheFastestRunOfEachLevelAndCarAcrossRestartsWithTheProgressOfTheSameCommit) {
    test::TempDir dir;
    {
        // The inner scope ends the first session: store and preferences are gone before the folder
        // is opened again, so what is read below comes from disk.
        auto prefs = openPrefs(dir.path());
        GhostStore store(*prefs, kLimits);
        EXPECT_TRUE(store.offer(finished(3, 2, 20, 20.4f)));
        EXPECT_FALSE(store.offer(finished(3, 2, 21, 20.9f)));  // slower: not kept
        EXPECT_TRUE(store.offer(finished(3, 2, 20, 20.1f)));   // same clock, earlier finish
        EXPECT_TRUE(store.offer(finished(3, 4, 25, 25.0f)));   // another car: its own ghost
        store.setShowGhosts(false);
        // Set after the offers and before the single commit, so ghosts and coins have to land
        // together.
        prefs->setInt("TotalCoins", 1000);
        ASSERT_TRUE(prefs->commit());
    }
    auto prefs = openPrefs(dir.path());
    GhostStore store(*prefs, kLimits);
    ASSERT_TRUE(store.best(3, 2));
    EXPECT_EQ(store.best(3, 2)->clock, 20);
    // The two kept offers for this car share clock 20 and differ only in finish time; the
    // tolerance is far below the 0.3 between them, so a stored 20.4 would fail here.
    EXPECT_NEAR(store.best(3, 2)->finishTime, 20.1f, 1e-3);
    ASSERT_TRUE(store.best(3, 4));
    EXPECT_FALSE(store.best(3, 1));
    EXPECT_FALSE(store.showGhosts());
    EXPECT_EQ(prefs->getInt("TotalCoins"), 1000);
    EXPECT_TRUE(fs::exists(dir.path() / GhostStore::kFileName));
}

// A shared run is looked up by level alone, the player's own by level and car. The shared run here
// was driven with car 1, so best(5, 1) is the lookup that would find it if the two were mixed.
TEST(GhostStore, ASharedGhostIsKeptApartFromThePlayersOwn) {
    test::TempDir dir;
    {
        auto prefs = openPrefs(dir.path());
        GhostStore store(*prefs, kLimits);
        store.setShared(finished(5, 1, 30, 30.2f));
        ASSERT_TRUE(prefs->commit());
    }
    auto prefs = openPrefs(dir.path());
    GhostStore store(*prefs, kLimits);
    ASSERT_TRUE(store.shared(5));
    EXPECT_EQ(store.shared(5)->clock, 30);
    EXPECT_FALSE(store.best(5, 1));
}

// A ghost store the game cannot use is moved aside, the ghosts start afresh and the progress
// beside it is untouched, whatever is wrong with it.
TEST(GhostStore, AStoreItCannotUseIsMovedAsideAndTheProgressIsUntouched) {
    // Each case gets the path of the ghost file and leaves something there that the store must
    // turn down; what names the case in a failure message.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"not a database", [](const fs::path& f) { std::ofstream(f) << "these are not the ghosts you are looking for"; }},
        {"a table it does not make",
         [](const fs::path& f) {
             // sqlite3_open creates the missing file, so this is a sound database whose runs table
             // merely has other columns than the store expects.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE runs (level INTEGER, car INTEGER, data BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a trigger",
         [](const fs::path& f) {
             // The trigger would empty settings after each insert, so a store that accepted this
             // file would lose its settings as it wrote them.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                          "CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"a newer version",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // The version number sits in the database header, so this file has no tables at all
             // and only the number marks it as unusable.
             sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        {
            // No GhostStore is built in this scope: the progress is committed and closed before
            // the ghost file is spoiled.
            auto prefs = openPrefs(dir.path());
            prefs->setInt("TotalCoins", 777);
            ASSERT_TRUE(prefs->commit());
        }
        c.spoil(dir.path() / GhostStore::kFileName);
        auto prefs = openPrefs(dir.path());
        // The capture has to exist before the store, because the error line is written while the
        // store is being constructed.
        LogCapture log;
        GhostStore store(*prefs, kLimits);
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.what;
        EXPECT_EQ(brokenAside(dir.path()).size(), 1u) << c.what;
        EXPECT_EQ(prefs->getInt("TotalCoins"), 777) << c.what;
        // The fresh store keeps ghosts again.
        EXPECT_TRUE(store.offer(finished(1, 1, 14, 14.2f))) << c.what;
        ASSERT_TRUE(prefs->commit()) << c.what;
    }
}

// A ghost row that cannot be written never holds back the progress of the same frame.
TEST(GhostStore, AGhostThatCannotBeWrittenDoesNotHoldBackTheProgress) {
    test::TempDir dir;
    auto prefs = openPrefs(dir.path());
    // The ghost tables are reached through the preferences' own connection under the schema name
    // ghosts, which is how the test can drop one of them below.
    GhostStore store(*prefs, kLimits);
    // The ghosts' table gone from under the game: their row cannot be written.
    ASSERT_EQ(sqlite3_exec(prefs->database(), "DROP TABLE ghosts.runs", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store.offer(finished(2, 1, 18, 18.3f));
    prefs->setInt("TotalCoins", 250);
    EXPECT_TRUE(prefs->commit()) << prefs->lastError();
    EXPECT_TRUE(log.contains("ghost of level 2 was not written"));
    sqlite3* raw = nullptr;
    // A second connection sees only committed data, so reading 250 here proves the coins reached
    // the file and are not just pending on the game's connection.
    ASSERT_EQ(sqlite3_open_v2((dir.path() / PreferenceStore::kFileName).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT value FROM prefs WHERE key = 'TotalCoins'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 250);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// Progress in memory (tests, tools, a run that could open no file) keeps its ghosts there too,
// never in a file of the folder the game happens to run in.
TEST(GhostStore, ProgressInMemoryKeepsItsGhostsInMemory) {
    test::TempDir dir;
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder goes and other tests run. Only EXPECT_ checks stand in between, so a failed one
    // cannot skip that step.
    const fs::path was = fs::current_path();
    fs::current_path(dir.path());
    {
        auto prefs = PreferenceStore::inMemory();
        GhostStore store(*prefs, kLimits);
        EXPECT_TRUE(store.file().empty());
        EXPECT_TRUE(store.offer(finished(1, 1, 14, 14.2f)));
        store.setShowGhosts(false);
        prefs->commit();
        EXPECT_TRUE(store.best(1, 1));
    }
    fs::current_path(was);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
