/*
 * Exercises the preference store against real folders and a real SQLite file: values are set,
 * committed, and then checked through the store, after a reopen, or through a second SQLite
 * connection that bypasses it. Crashes, a full disk and lost write permission are played out in
 * child processes, so that the test process keeps its own limits, rights and life, and the parent
 * then opens the same folder to see what survived. A folder accepts one store at a time, so a test
 * has to close or kill one holder before it expects the next open to succeed. Captured log lines
 * and the files moved aside show how a damaged save was handled.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/engine/base/Log.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

// Binary mode returns the bytes unchanged, and a file that cannot be opened gives an empty string.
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

// A failed open is recorded without stopping the test, and the null pointer is still returned, so
// a caller that could go on with it needs its own ASSERT. Used as a temporary, the store closes at
// the end of the statement, and that close commits what was set.
std::unique_ptr<PreferenceStore> openStore(const fs::path& dir) {
    std::string error;
    auto store = PreferenceStore::open(dir, error);
    EXPECT_TRUE(store) << error;
    return store;
}

// What another program sees in the file, without going through (or waiting for) the store.
int onDisk(const fs::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / PreferenceStore::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Stays 0 when the key has no row or the query cannot be prepared, so a 0 from here does not
    // tell a missing row from a stored zero. Tests that need proof of a write look for a nonzero
    // value as well.
    int value = 0;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is alive. Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

TEST(PreferenceStore, KeepsValuesAcrossARestart) {
    test::TempDir dir;
    {
        auto store = openStore(dir.path());
        EXPECT_EQ(store->getInt("TotalCoins"), 0) << "a key never written reads 0";
        store->setInt("TotalCoins", 1000);
        // The second set of the same key replaces the first, so the reopened store must read 1500
        // and not 1000.
        store->setInt("TotalCoins", 1500);
        store->setInt("Level2Unlock", 1);
        EXPECT_TRUE(store->commit());
        // The two ends of the int range would show any narrowing or sign loss on the way to the
        // file and back.
        store->setInt("Min", INT_MIN);
        store->setInt("Max", INT_MAX);  // left for the close to commit
    }
    // The first store went out of scope at the brace above. Were it still open, this open would be
    // refused because the folder is held.
    auto store = openStore(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 1500);
    EXPECT_EQ(store->getInt("Level2Unlock"), 1);
    EXPECT_EQ(store->getInt("Min"), INT_MIN);
    EXPECT_EQ(store->getInt("Max"), INT_MAX);
    EXPECT_EQ(store->getInt("level2unlock"), 0) << "keys are case-sensitive";
}

TEST(PreferenceStore, WritesAreSeenAtOnceAndReachTheDiskTogetherAtTheCommit) {
    test::TempDir dir;
    auto store = openStore(dir.path());
    int commits = 0;
    // Counts the commits that really wrote, which lets the end of the test tell a successful
    // commit with work from one without.
    store->setCommitListener([&] { ++commits; });
    store->setInt("TotalCoins", 20000);
    ASSERT_TRUE(store->commit());
    EXPECT_EQ(commits, 1);

    // Spends the whole balance, 20000 - 20000 = 0, through a read and a write, as a purchase
    // would. The new balance and the unlock must then reach the disk together.
    store->setInt("TotalCoins", store->getInt("TotalCoins") - 20000);
    EXPECT_EQ(store->getInt("TotalCoins"), 0) << "a read inside the action sees its own write";
    store->setInt("Car3Unlock", 1);
    EXPECT_TRUE(store->hasUncommitted());
    // The separate connection still sees the previous commit, 20000 coins and no car, while the
    // store itself already answers 0.
    EXPECT_EQ(onDisk(dir.path(), "TotalCoins"), 20000);
    EXPECT_EQ(onDisk(dir.path(), "Car3Unlock"), 0);
    EXPECT_TRUE(store->commit());
    EXPECT_EQ(onDisk(dir.path(), "TotalCoins"), 0);
    EXPECT_EQ(onDisk(dir.path(), "Car3Unlock"), 1);
    EXPECT_EQ(commits, 2);
    EXPECT_TRUE(store->commit()) << "nothing left to write";
    EXPECT_EQ(commits, 2) << "a commit with nothing to write does not reach the disk";
}

// A crash at every point where the store writes: after a restart the action is whole or absent.
TEST(PreferenceStore, AKillAtAnyWriteOfACommitLeavesItWholeOrAbsent) {
    // The new values all differ from what the folder holds before the action (20000, 0 and 0), so
    // each key on its own shows whether its write arrived.
    const std::vector<std::pair<std::string, int>> action = {{"TotalCoins", 0}, {"Car3Unlock", 1}, {"Car3Seen", 7}};
    int points = 0;
    // The loop has no upper bound of its own. It ends in the first round where killAt is larger
    // than the number of write points, because that child then runs to its normal exit.
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at write point " + std::to_string(killAt));
        // Each round gets its own folder, so that nothing a previous child left can pass for the
        // result of this one.
        test::TempDir dir;
        {
            auto store = openStore(dir.path());
            store->setInt("TotalCoins", 20000);
            ASSERT_TRUE(store->commit());
        }
        // The child returns 3 when it cannot open the store, which differs from both a clean 0 and
        // the kill status and so fails the ASSERT below.
        int status = test::runChild([&] {
            std::string error;
            auto store = PreferenceStore::open(dir.path(), error);
            if (!store) return 3;
            int seen = 0;
            // Set after the open, so the count starts with the action: the three sets are points 1
            // to 3, the rows written by the commit 4 to 6, and the commit itself 7.
            store->setWriteProbe([&](PreferenceStore::WritePoint) {
                // _exit runs no destructors, so the store gets no chance to commit on closing,
                // much as in a real crash.
                if (++seen == killAt) _exit(test::kKilled);
            });
            for (auto& [key, value] : action) store->setInt(key, value);
            store->commit();
            _exit(0);  // no orderly close: the commit alone made it durable
        });
        // The child is gone by now and its hold on the folder with it, so the parent can open the
        // store and read what the disk kept.
        auto store = openStore(dir.path());
        bool whole = store->getInt("TotalCoins") == 0 && store->getInt("Car3Unlock") == 1 && store->getInt("Car3Seen") == 7;
        bool absent = store->getInt("TotalCoins") == 20000 && store->getInt("Car3Unlock") == 0 && store->getInt("Car3Seen") == 0;
        EXPECT_TRUE(whole || absent) << store->getInt("TotalCoins") << " coins, Car3Unlock " << store->getInt("Car3Unlock");
        // Status 0 means the probe never reached killAt: with seven points, this is round 8.
        if (status == 0) {
            EXPECT_TRUE(whole) << "the commit returned, so the action is on disk";
            break;
        }
        // Besides checking the child, this stops the loop when a child fails for another reason;
        // otherwise it could go round for ever.
        ASSERT_EQ(status, test::kKilled);
        // Holds for point 7 too, since that probe runs before the commit has taken effect.
        EXPECT_TRUE(absent) << "killed before the commit finished";
        ++points;
    }
    EXPECT_EQ(points, 7) << "three sets, three rows and the commit itself";
}

TEST(PreferenceStore, ACommitSurvivesAKillRightAfterItReturned) {
    test::TempDir dir;
    // The pipe tells the parent when the commit has returned. Without it the kill could land
    // before or during the commit, and the test would prove nothing about the time after it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto store = PreferenceStore::open(dir.path(), error);
        store->setInt("TotalCoins", 4242);
        store->setInt("Car3Unlock", 1);
        store->commit();
        // The value of the byte does not matter; its arrival says that commit() is over.
        char c = 'w';
        (void)!write(ready[1], &c, 1);
        // Keeps the process alive with the store open, so that no close can finish what the commit
        // left undone.
        pause();  // killed here, the store still open
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for ever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Besides reaping the child, this makes sure it has ended, and so let go of the folder, before
    // the store is opened again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = openStore(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 4242);
    EXPECT_EQ(store->getInt("Car3Unlock"), 1);
}

TEST(PreferenceStore, CorruptFileIsMovedAsideAndAFreshStoreWorks) {
    test::TempDir dir;
    const std::string garbage = "this is not a database, just some bytes the disk left behind\n";
    // The second round puts new garbage over the fresh store made in the first, so there is
    // already a broken file whose name and content must not be overwritten.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The round number at the end makes the two garbage files differ, so the check below can
        // tell that both are still there.
        dir.write(PreferenceStore::kFileName, garbage + std::to_string(round));
        LogCapture log;
        auto store = openStore(dir.path());
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        // Together with the line above, this says that the error is the sole line logged, with no
        // extra warnings or notes around it.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(PreferenceStore::kFileName));
        EXPECT_EQ(store->getInt("TotalCoins"), 0);
        store->setInt("TotalCoins", 10 * round);
        EXPECT_EQ(store->getInt("TotalCoins"), 10 * round);
        // Closes the store, which commits the coins and frees the folder for the next round.
        store.reset();
        // Every broken file is kept, the earlier ones untouched.
        auto kept = brokenFiles(dir.path());
        ASSERT_EQ(kept.size(), static_cast<size_t>(round));
        // The contents are compared as a set because directory order is unspecified and the names
        // given to the broken files are not part of the check.
        std::set<std::string> contents;
        for (auto& k : kept) contents.insert(slurp(k));
        for (int r = 1; r <= round; ++r) EXPECT_TRUE(contents.count(garbage + std::to_string(r)));
    }
    // The garbage is gone for good after the last round: the store holds 10 * 2 = 20 from round 2.
    auto reopened = openStore(dir.path());
    EXPECT_EQ(reopened->getInt("TotalCoins"), 20);
}

TEST(PreferenceStore, ADatabaseWithAForeignPrefsTableCountsAsBroken) {
    test::TempDir dir;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &db), SQLITE_OK);
        // A valid SQLite file whose prefs table lacks the key and value columns. Opening it as a
        // database succeeds, so only a look at the table's shape can reject it.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, blob BLOB);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    auto store = openStore(dir.path());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    store->setInt("TotalCoins", 7);
    EXPECT_TRUE(store->commit());
    EXPECT_EQ(store->getInt("TotalCoins"), 7);
    EXPECT_EQ(brokenFiles(dir.path()).size(), 1u);
}

// Runs SQL on the save file as another program would (no store, no lock).
void onFile(const fs::path& dir, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone and the caller carries on, so a caller that
    // depends on the SQL has to check for a fatal failure.
    ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    // The message is allocated by SQLite and has to be released by it; on success it is still
    // null, which sqlite3_free accepts.
    sqlite3_free(msg);
    sqlite3_close(db);
}

// A store of many rows (its table spans several pages), closed.
void savedStore(const fs::path& dir) {
    // The store closes when the function returns, which commits the rows set below.
    auto store = openStore(dir);
    store->setInt("TotalCoins", 4000);
    // Keys of 47 to 49 bytes times 400 rows make close to 20000 bytes, well over the first few
    // pages of 4096 bytes, so the page damaged further down belongs to the table.
    for (int i = 0; i < 400; ++i) store->setInt("Filler" + std::to_string(i) + std::string(40, 'x'), i);
}

// A save the game cannot use: moved aside (kept), one error line, a fresh store that saves, and
// the folder still held by this game.
TEST(PreferenceStore, AStoreTheGameCannotUseIsMovedAsideForAFreshOneAndTheFolderStaysHeld) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const fs::path file = PreferenceStore::kFileName;
    const std::vector<Case> cases = {
        {"a FIFO", [&](const fs::path& d) { ASSERT_EQ(mkfifo((d / file).c_str(), 0600), 0); }},
        {"a link", [&](const fs::path& d) {
             std::ofstream(d / "elsewhere.sqlite") << "";
             fs::create_symlink(d / "elsewhere.sqlite", d / file);
         }},
        {"a FIFO as its log", [&](const fs::path& d) {
             // Relies on the clean close inside savedStore, after which SQLite has removed its
             // log; with a log still there, mkfifo would fail because the name is taken.
             savedStore(d);
             ASSERT_EQ(mkfifo((d / (file.string() + "-wal")).c_str(), 0600), 0);
         }},
        {"a damaged page inside a sound header", [&](const fs::path& d) {
             savedStore(d);
             // Opening for both reading and writing keeps the existing content; an output stream
             // alone would truncate the file and leave no sound header to test.
             std::fstream f(d / file, std::ios::in | std::ios::out | std::ios::binary);
             // 2 * 4096 = 8192, so bytes 8192 to 12287 are overwritten and the header in the first
             // page stays as it was.
             f.seekp(2 * 4096);  // the third page, one of the table's
             f << std::string(4096, '\x5a');
         }},
        {"prefs without a primary key", [&](const fs::path& d) { onFile(d, "CREATE TABLE prefs (key TEXT, value INTEGER); INSERT INTO prefs VALUES ('TotalCoins', 5);"); }},
        {"prefs as a view", [&](const fs::path& d) { onFile(d, "CREATE TABLE t (key TEXT, value INTEGER); CREATE VIEW prefs AS SELECT key, value FROM t;"); }},
        {"a trigger that drops writes", [&](const fs::path& d) {
             // RAISE(IGNORE) drops the update without an error, so a store that kept this trigger
             // could report a successful commit while the old value stayed on disk.
             savedStore(d);
             onFile(d, "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(IGNORE); END;");
         }},
        {"a trigger that changes the balance", [&](const fs::path& d) {
             // Here the update itself goes through and the trigger then replaces the balance, so a
             // later read would not give what was set.
             savedStore(d);
             onFile(d, "CREATE TRIGGER take AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = -5 WHERE key = 'TotalCoins'; END;");
         }},
        {"a view beside the table", [&](const fs::path& d) {
             // The view changes no values, yet a schema with more in it than the store expects is
             // still treated as unusable.
             savedStore(d);
             onFile(d, "CREATE VIEW coins AS SELECT value FROM prefs;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        c.make(dir.path());
        // The ASSERTs in the case functions return only from those functions, so a failed set-up
        // has to be caught here before its half-made folder is tested.
        if (::testing::Test::HasFatalFailure()) return;
        {
            LogCapture log;
            std::string error;
            auto store = PreferenceStore::open(dir.path(), error);
            ASSERT_TRUE(store) << error;
            EXPECT_EQ(log.count(LogLevel::Error), 1);
            EXPECT_TRUE(log.contains("moved aside")) << "the error line says where the old file went";
            EXPECT_EQ(brokenFiles(dir.path()).size(), 1u);
            EXPECT_TRUE(store->keepsChanges());
            EXPECT_EQ(store->getInt("TotalCoins"), 0) << "fresh progress";
            // The holder is still open here. Moving the old file aside must not have dropped the
            // lock on the folder along the way.
            EXPECT_FALSE(PreferenceStore::open(dir.path(), error)) << "the folder is still this game's";
            // The first commit has no TotalCoins row to start from and the second finds one, so
            // the fresh store is tried with both a new row and a changed one.
            store->setInt("TotalCoins", 250);
            EXPECT_TRUE(store->commit()) << store->lastError();
            store->setInt("TotalCoins", 300);
            EXPECT_TRUE(store->commit()) << store->lastError();
        }
        EXPECT_EQ(openStore(dir.path())->getInt("TotalCoins"), 300);
    }
}

// SQLite's shared-memory file is only an index of the write-ahead log, made again from the log:
// one that is not a plain file is moved aside alone, and every saved coin is still there.
TEST(PreferenceStore, ASharedMemoryFileThatIsNotAPlainFileIsMovedAsideAloneKeepingTheSaves) {
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        test::TempDir dir;
        int status = test::runChild([&]() -> int {  // ends without closing: the saves stay in the log
            std::string error;
            auto store = PreferenceStore::open(dir.path(), error);
            if (!store) return 10;
            store->setInt("TotalCoins", 2500);
            // Exits from inside the lambda so the store's destructor never runs; 11 reports a
            // failed commit, 10 a failed open.
            _exit(store->commit() ? 0 : 11);
        });
        ASSERT_EQ(status, 0);
        const fs::path shm = dir / (std::string(PreferenceStore::kFileName) + "-shm");
        // The real shared-memory file must go first, because neither a link nor a FIFO can be
        // created over an existing name.
        fs::remove(shm);
        // The link points here, and the text is compared at the end: opening the store must not
        // have written through the link.
        std::ofstream(dir / "target") << "untouched";
        if (fifo)
            ASSERT_EQ(mkfifo(shm.c_str(), 0600), 0);
        else
            fs::create_symlink(dir / "target", shm);
        {
            LogCapture log;
            auto store = openStore(dir.path());
            ASSERT_TRUE(store);
            // The coins exist only in the write-ahead log at this point, so reading 2500 shows
            // that the log was kept and replayed.
            EXPECT_EQ(store->getInt("TotalCoins"), 2500);
            EXPECT_EQ(log.count(LogLevel::Error), 1);
            store->setInt("TotalCoins", 2600);
            EXPECT_TRUE(store->commit()) << store->lastError();
        }
        EXPECT_EQ(slurp(dir / "target"), "untouched");
        EXPECT_EQ(openStore(dir.path())->getInt("TotalCoins"), 2600);
    }
}

// Only integers of 32 bits are read; anything else is the key's default, logged once. A key
// holding a NUL would be read back as its first part: it is neither read nor written.
TEST(PreferenceStore, OnlyIntegersOf32BitsAreReadAndKeysHoldingANulAreRefused) {
    test::TempDir dir;
    // Creates the table and one good row, then closes at once so that the SQL below works on a
    // file nobody holds.
    openStore(dir.path())->setInt("Level4Unlock", 1);
    // The numbers are picked to look plausible when cut to 32 bits: 4294967297 is 2^32 + 1 and
    // would become 1, an unlocked car, and -2147483649 would wrap to 2147483647. The largest int
    // itself, 2147483647, must still be read.
    onFile(dir.path(),
           "INSERT INTO prefs VALUES ('Car2Unlock', 4294967297), ('TotalCoins', 1e300), ('Level2Unlock', 'one'),"
           " ('Level3Unlock', -2147483649), ('Level5Unlock', 2147483647), (CAST(X'546F74616C436F696E73006A756E6B' AS TEXT), 900);");
    // Captured before the open, so the count covers lines logged while loading as well as those
    // logged by the reads.
    LogCapture log;
    auto store = openStore(dir.path());
    for (const char* key : {"Car2Unlock", "TotalCoins", "Level2Unlock", "Level3Unlock"}) EXPECT_EQ(store->getInt(key), 0) << key;
    EXPECT_EQ(store->getInt("Level4Unlock"), 1);
    EXPECT_EQ(store->getInt("Level5Unlock"), INT_MAX);
    // One line covers the four bad values and the refused key together, and reading the keys adds
    // no more.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Car2Unlock")) << "the line names the keys";
    EXPECT_TRUE(log.contains("NUL"));

    // The length is given because a plain C string would end at the NUL: 10 characters, the NUL
    // and 4 more make 15.
    store->setInt(std::string("Car3Unlock\0junk", 15), 1);
    // The part before the NUL must not have been written as a key of its own.
    EXPECT_EQ(store->getInt("Car3Unlock"), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 2) << "refused with a line of its own";
    // A key whose stored value was refused is still usable: the new integer replaces the 1e300 in
    // the file.
    store->setInt("TotalCoins", 40);
    EXPECT_TRUE(store->commit());
    store.reset();
    EXPECT_EQ(openStore(dir.path())->getInt("TotalCoins"), 40);
}

// A disk already full at the start keeps the run's progress, and saves it with a later change
// once the disk takes writes again, as a disk that fills during the run does.
TEST(PreferenceStore, ADiskFullAtTheStartSavesTheProgressOnceItTakesWritesAgain) {
    test::TempDir dir;
    // The file size limit and the ignored signal hold for a whole process, hence the child. It
    // returns 90 or 91 when the set-up fails, and 10 to 13 for the check that did.
    int status = test::runChild([&] {
        // By default a write beyond the limit kills the process with SIGXFSZ; ignored, it makes
        // the write fail with an error the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is 0. The hard limit stays unlimited, so the child may raise the
        // soft one again later without privileges.
        rlimit full{0, RLIM_INFINITY};  // no file may grow: every write the store makes is refused
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 90;
        LogCapture log;
        std::string error;
        auto store = PreferenceStore::open(dir.path(), error);
        if (!store) return 10;
        // A full disk is taken as temporary, so the store still says it keeps changes, unlike one
        // in a read-only folder.
        if (!store->keepsChanges() || log.count(LogLevel::Error) != 1) return 11;
        store->setInt("TotalCoins", 500);
        if (store->commit() || store->getInt("TotalCoins") != 500) return 12;
        rlimit room{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &room) != 0) return 91;
        // The new change is what brings the next attempt: a commit with nothing new does not retry
        // a refused one.
        store->setInt("Car2Unlock", 1);
        if (!store->commit()) return 13;
        return 0;
    });
    EXPECT_EQ(status, 0) << "see the numbered check in the child";
    // Both the coins refused at first and the later unlock have to be in the file.
    auto store = openStore(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 500);
    EXPECT_EQ(store->getInt("Car2Unlock"), 1);
}

// Another program holding the file's write lock in write-ahead-log mode is waited for, then the
// game says the file is in use, as it does for a lock on the whole file; nothing is moved aside.
TEST(PreferenceStore, AWriteLockAnotherProgramHoldsInLogModeIsWaitedForThenInUse) {
    test::TempDir dir;
    openStore(dir.path())->setInt("TotalCoins", 321);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. In log mode others can still read, so the open
    // gets some way before it meets the lock.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string error;
    EXPECT_FALSE(PreferenceStore::open(dir.path(), error));
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
    EXPECT_EQ(openStore(dir.path())->getInt("TotalCoins"), 321);
}

TEST(PreferenceStore, ARefusedCommitIsLoggedKeptForTheRunAndTriedAgainWithTheNextChange) {
    test::TempDir dir;
    auto store = openStore(dir.path());
    store->setInt("TotalCoins", 100);
    ASSERT_TRUE(store->commit());
    // Makes SQLite refuse writes on the store's own connection while reads go on working, which
    // stands in for a disk that rejects a commit.
    ASSERT_EQ(sqlite3_exec(store->database(), "PRAGMA query_only = 1;", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store->setInt("TotalCoins", 600);
    store->setInt("Car2Unlock", 1);
    EXPECT_FALSE(store->commit());
    EXPECT_NE(store->lastError().find("readonly"), std::string::npos) << store->lastError();
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // Still false although there is nothing new to write, because the refused changes are not on
    // disk yet.
    EXPECT_FALSE(store->commit()) << "nothing new: no second attempt";
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "and no second line";
    EXPECT_EQ(store->getInt("TotalCoins"), 600) << "the run goes on with the value";
    EXPECT_EQ(onDisk(dir.path(), "TotalCoins"), 100) << "the disk kept the last commit it took";

    ASSERT_EQ(sqlite3_exec(store->database(), "PRAGMA query_only = 0;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Any new change will do: its commit carries the 600 coins and the car from the refused one
    // along.
    store->setInt("Level2Unlock", 1);
    EXPECT_TRUE(store->commit());
    EXPECT_TRUE(store->lastError().empty());
    EXPECT_EQ(onDisk(dir.path(), "TotalCoins"), 600) << "the refused change went with the next one";
    EXPECT_EQ(onDisk(dir.path(), "Car2Unlock"), 1);
    EXPECT_EQ(onDisk(dir.path(), "Level2Unlock"), 1);
}

TEST(PreferenceStore, ASecondStoreOnAHeldFolderIsRefusedUntilTheFirstCloses) {
    test::TempDir dir;
    auto first = openStore(dir.path());
    // Not committed by hand, so the 1000 read by the second store also shows that closing the
    // first one saved it.
    first->setInt("TotalCoins", 1000);
    std::string error;
    EXPECT_FALSE(PreferenceStore::open(dir.path(), error));
    EXPECT_NE(error.find("in use by another running game"), std::string::npos) << error;
    EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
    first.reset();
    auto second = openStore(dir.path());
    EXPECT_EQ(second->getInt("TotalCoins"), 1000);
}

// The page opens the store a part a frame: each case ends as open() ends it, in the part that
// found it, and an opening left halfway (a start that failed later) lets go of the folder and
// the file, the saves untouched.
TEST(PreferenceStore, OpenedAPartAStepEndsAsOpenAndOneLeftHalfwayLetsGo) {
    struct Case {
        const char* name;
        // Sets up the folder; a case that needs a rival store leaves it in holder, where it stays
        // open until the case is over.
        std::function<void(test::TempDir&, std::unique_ptr<PreferenceStore>& holder)> arrange;
        int coins;          // read back, -1: no store
        int brokenFiles;    // moved aside
        const char* error;  // part of the refusal, when no store
        // A usable or fresh store takes all four steps, while a damaged file is settled in the
        // second and a held folder is refused in the first.
        int parts;          // steps until done
    };
    const Case cases[] = {
        {"saved progress", [](test::TempDir& d, auto&) { openStore(d.path())->setInt("TotalCoins", 750); }, 750, 0, "", 4},
        {"a fresh folder", [](test::TempDir&, auto&) {}, 0, 0, "", 4},
        {"a damaged file", [](test::TempDir& d, auto&) { d.write(PreferenceStore::kFileName, "not a database at all\n"); }, 0, 1, "", 2},
        {"a folder another game holds", [](test::TempDir& d, auto& holder) { holder = openStore(d.path()); }, -1, 0,
         "in use by another running game", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Declared after dir and so destroyed before it: the rival store closes while its folder
        // still exists.
        std::unique_ptr<PreferenceStore> holder;
        c.arrange(dir, holder);
        // Starts after arrange, so lines logged while preparing the folder stay out of the
        // capture.
        LogCapture log;
        PreferenceStore::Opening opening(dir.path());
        int steps = 0;
        // The bound of 10 turns an opening that never finishes into a failed ASSERT below instead
        // of a hang.
        while (!opening.done() && steps < 10) {
            opening.step();
            ++steps;
        }
        ASSERT_TRUE(opening.done());
        EXPECT_EQ(steps, c.parts);
        std::string error;
        auto store = opening.take(error);
        if (c.coins < 0) {
            EXPECT_FALSE(store);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->getInt("TotalCoins"), c.coins);
        EXPECT_EQ(brokenFiles(dir.path()).size(), static_cast<size_t>(c.brokenFiles));
        EXPECT_TRUE(store->keepsChanges()) << store->whyNotKept();
        // One more than was read, such as 751 after 750, so the commit has a real change to write.
        store->setInt("TotalCoins", c.coins + 1);
        EXPECT_TRUE(store->commit()) << store->lastError();
    }

    test::TempDir dir;
    openStore(dir.path())->setInt("TotalCoins", 300);
    // Saved progress takes four steps, so stopping after 1, 2 or 3 covers every unfinished state
    // of such an opening.
    for (int parts = 1; parts <= 3; ++parts) {
        SCOPED_TRACE(parts);
        {
            // Destroyed at the end of this block without take(). The open that follows succeeds
            // only if the destructor released the folder and the file.
            PreferenceStore::Opening opening(dir.path());
            for (int i = 0; i < parts; ++i) opening.step();
            EXPECT_FALSE(opening.done());
        }
        auto store = openStore(dir.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("TotalCoins"), 300);
    }
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
}

TEST(PreferenceStore, TheFolderIsFreeAgainOnceTheGameHoldingItWasKilled) {
    test::TempDir dir;
    int status = test::runChild([&] {
        std::string error;
        auto store = PreferenceStore::open(dir.path(), error);
        if (!store) return 3;
        store->setInt("TotalCoins", 70);
        store->commit();
        // SIGKILL cannot be caught, so the store's own cleanup never runs and only the system can
        // release the folder.
        raise(SIGKILL);
        return 0;
    });
    // runChild reports death by a signal as the negative signal number.
    ASSERT_EQ(status, -SIGKILL);
    auto store = openStore(dir.path());
    EXPECT_EQ(store->getInt("TotalCoins"), 70);
}

TEST(PreferenceStore, AFileAnotherProgramKeepsLockedIsWaitedForAndNeverMovedAside) {
    test::TempDir dir;
    openStore(dir.path())->setInt("TotalCoins", 321);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PreferenceStore::kFileName).c_str(), &other), SQLITE_OK);
    // Leaving log mode and taking an exclusive transaction shuts out readers too, so the store
    // cannot even look at the file until this is released.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Released a moment later: the game waits for it and opens the saved progress.
    std::thread release([other] {
        // Must stay shorter than the time the store is willing to wait, or the open fails instead
        // of succeeding late.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        // The close is what frees the file: in exclusive locking mode SQLite keeps its lock after
        // the COMMIT.
        sqlite3_close(other);
    });
    LogCapture log;
    auto store = openStore(dir.path());
    // Joined before the first ASSERT that could return early, because destroying a thread that is
    // still joinable ends the program.
    release.join();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("TotalCoins"), 321);
    EXPECT_TRUE(store->keepsChanges());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_TRUE(brokenFiles(dir.path()).empty());
}

// Runs `body` in a child for which the folders made read-only are read-only: as an unprivileged
// user when the tests run as root, who could write anyway. Its exit status is what body returned.
int withoutWriteAccess(const std::function<int()>& body) {
    return test::runChild([&] {
        // The group is changed first, since a process that has given up root may no longer change
        // it. 90 marks a failed switch, apart from the codes the bodies return.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
        return body();
    });
}

TEST(PreferenceStore, AReadOnlyFolderShowsTheSavedProgressAndSaysChangesCannotBeKept) {
    test::TempDir home;
    const fs::path dir = home / "saves";
    {
        auto store = openStore(dir);
        store->setInt("TotalCoins", 4200);
        store->setInt("Level5Unlock", 1);
    }
    // Read and search rights without write, so the save can be read but no file can be created,
    // renamed or removed in the folder.
    chmod(dir.c_str(), 0555);
    // The child may run as another user, who must be able to pass through the parent folder to
    // reach the saves.
    chmod(home.path().c_str(), 0755);
    int status = withoutWriteAccess([&] {
        LogCapture log;
        std::string error;
        auto store = PreferenceStore::open(dir, error);
        if (!store) return 10;
        if (store->getInt("TotalCoins") != 4200 || store->getInt("Level5Unlock") != 1) return 11;
        // The loss is announced at the start, by keepsChanges() and one error line, before the
        // player has changed anything.
        if (store->keepsChanges() || log.count(LogLevel::Error) != 1 || !log.contains("cannot be kept")) return 12;
        store->setInt("TotalCoins", 4700);
        if (store->getInt("TotalCoins") != 4700) return 13;
        // The change lives in memory for this run: reads give 4700, while the commit fails and
        // says why.
        if (store->commit() || store->lastError().find("cannot be written") == std::string::npos) return 14;
        return 0;
    });
    // Write access comes back before the checks, so the store can be opened normally below and the
    // temporary folder can be emptied.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, 0) << "see the numbered check in the child";
    EXPECT_TRUE(brokenFiles(dir).empty());
    // The 4700 set in the child never reached the file.
    EXPECT_EQ(openStore(dir)->getInt("TotalCoins"), 4200);
}

// A game that ended without closing leaves its last saves in the write-ahead log; a read-only
// folder without the shared-memory file still shows them.
TEST(PreferenceStore, AReadOnlyFolderWithALogButNoSharedMemoryFileShowsTheSavedProgress) {
    test::TempDir home;
    const fs::path dir = home / "saves";
    ASSERT_EQ(test::runChild([&]() -> int {
                  std::string error;
                  auto store = PreferenceStore::open(dir, error);
                  if (!store) return 10;
                  store->setInt("TotalCoins", 2500);
                  _exit(store->commit() ? 0 : 11);  // without closing: the saves stay in the log
              }),
              0);
    fs::remove(dir / (std::string(PreferenceStore::kFileName) + "-shm"));
    // Guards the premise: without the log there would be no unsaved progress for the child to
    // find, and the test would be about something else.
    ASSERT_TRUE(fs::exists(dir / (std::string(PreferenceStore::kFileName) + "-wal")));
    chmod(dir.c_str(), 0555);
    chmod(home.path().c_str(), 0755);
    int status = withoutWriteAccess([&] {
        std::string error;
        auto store = PreferenceStore::open(dir, error);
        if (!store) return 10;
        if (store->getInt("TotalCoins") != 2500) return 11;
        // Status 12 means the store read the coins but claimed it could save in a folder it cannot
        // write to.
        return store->keepsChanges() ? 12 : 0;
    });
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, 0) << "see the numbered check in the child";
    EXPECT_TRUE(brokenFiles(dir).empty());
}

TEST(PreferenceStore, AReadOnlyFolderWithoutASaveStartsFreshInMemory) {
    test::TempDir home;
    const fs::path dir = home / "empty";
    // Made by hand because no store has been opened here yet to create it.
    fs::create_directories(dir);
    chmod(dir.c_str(), 0555);
    chmod(home.path().c_str(), 0755);
    int status = withoutWriteAccess([&] {
        std::string error;
        auto store = PreferenceStore::open(dir, error);
        if (!store) return 10;
        if (store->keepsChanges() || store->getInt("TotalCoins") != 0) return 11;
        store->setInt("TotalCoins", 500);
        // The whole condition decides the status: 0 needs both the value readable in memory and
        // the commit refused, anything else gives 12.
        return store->getInt("TotalCoins") == 500 && !store->commit() ? 0 : 12;
    });
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, 0);
}

TEST(PreferenceStore, TheDataFolderFollowsAnAbsoluteXdgDataHomeOnly) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied right away, because the pointer from getenv may not stay valid once setenv changes
    // the variable. Later the pointer serves only to tell set from unset.
    const std::string keptXdg = savedXdg ? savedXdg : "";
    // Gives HOME a value when the environment has none, since the expected paths below are built
    // from it and a null cannot become a path.
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    const fs::path home = std::getenv("HOME");
    struct Case {
        const char* xdg;
        fs::path expected;
    };
    // An absolute path is used with the game's folder added to it; the two relative ones and the
    // empty one fall back to the folder under HOME.
    for (const Case& k : {Case{"/srv/data", "/srv/data/dunebolt"}, Case{"relative/data", home / ".local/share/dunebolt"},
                          Case{"./data", home / ".local/share/dunebolt"}, Case{"", home / ".local/share/dunebolt"}}) {
        SCOPED_TRACE(k.xdg);
        setenv("XDG_DATA_HOME", k.xdg, 1);
        EXPECT_EQ(PreferenceStore::defaultDirectory(), k.expected);
    }
    // An unset variable and an empty one are different states, so it is removed again if it was
    // not there before.
    if (savedXdg)
        setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
