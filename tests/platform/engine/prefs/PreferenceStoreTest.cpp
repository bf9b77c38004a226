#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <climits>
#include <set>
#include <fstream>
#include <sstream>

#include "platform/engine/core/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stores moved aside (their -wal / -shm companions not counted).
std::vector<fs::path> brokenFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

TEST(PreferenceStore, KeepsValuesAcrossARestart) {
    test::TempDir dir;
    {
        auto store = PreferenceStore::open(dir.path());
        EXPECT_EQ(store->getInt("TotalCoins"), 0) << "a key never written reads 0";
        store->setInt("TotalCoins", 1000);
        store->setInt("TotalCoins", 1500);
        store->setInt("Level2Unlock", 1);
        store->setInt("Min", INT_MIN);
        store->setInt("Max", INT_MAX);
    }
    auto store = PreferenceStore::open(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 1500);
    EXPECT_EQ(store->getInt("Level2Unlock"), 1);
    EXPECT_EQ(store->getInt("Min"), INT_MIN);
    EXPECT_EQ(store->getInt("Max"), INT_MAX);
    EXPECT_EQ(store->getInt("level2unlock"), 0) << "keys are case-sensitive";
}

TEST(PreferenceStore, AWriteSurvivesAKillRightAfterSetIntReturned) {
    test::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PreferenceStore::open(dir.path());
        store->setInt("TotalCoins", 4242);
        store->setInt("Car3Unlock", 1);
        char c = 'w';
        (void)!write(ready[1], &c, 1);
        pause();  // killed here, the store still open
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = PreferenceStore::open(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 4242);
    EXPECT_EQ(store->getInt("Car3Unlock"), 1);
}

TEST(PreferenceStore, CorruptFileIsMovedAsideAndAFreshStoreWorks) {
    test::TempDir dir;
    const std::string garbage = "this is not a database, just some bytes the disk left behind\n";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        dir.write(PreferenceStore::kFileName, garbage + std::to_string(round));
        LogCapture log;
        auto store = PreferenceStore::open(dir.path());
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(PreferenceStore::kFileName));
        EXPECT_EQ(store->getInt("TotalCoins"), 0);
        store->setInt("TotalCoins", 10 * round);
        EXPECT_EQ(store->getInt("TotalCoins"), 10 * round);
        // Every broken file is kept, the earlier ones untouched.
        auto kept = brokenFiles(dir.path());
        ASSERT_EQ(kept.size(), static_cast<size_t>(round));
        std::set<std::string> contents;
        for (auto& k : kept) contents.insert(slurp(k));
        for (int r = 1; r <= round; ++r) EXPECT_TRUE(contents.count(garbage + std::to_string(r)));
    }
    auto reopened = PreferenceStore::open(dir.path());
    EXPECT_EQ(reopened->getInt("TotalCoins"), 20);
}

TEST(PreferenceStore, ADatabaseWithAForeignPrefsTableCountsAsBroken) {
    test::TempDir dir;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, blob BLOB);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    auto store = PreferenceStore::open(dir.path());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    store->setInt("TotalCoins", 7);
    EXPECT_EQ(store->getInt("TotalCoins"), 7);
    EXPECT_EQ(brokenFiles(dir.path()).size(), 1u);
}

TEST(PreferenceStore, ARefusedWriteIsLoggedAndTheValueHoldsForTheRun) {
    test::TempDir dir;
    auto store = PreferenceStore::open(dir.path());
    store->setInt("TotalCoins", 100);
    ASSERT_EQ(sqlite3_exec(store->database(), "PRAGMA query_only = 1;", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store->setInt("TotalCoins", 600);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("TotalCoins"));
    EXPECT_EQ(store->getInt("TotalCoins"), 600);
    store.reset();
    EXPECT_EQ(PreferenceStore::open(dir.path())->getInt("TotalCoins"), 100) << "the disk kept the last write it took";
}

}  // namespace
