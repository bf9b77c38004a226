// The save folder as a run of the game meets it: held by another game, refusing writes,
// read-only.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/GameSession.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/ui/Toasts.h"
#include "support/ChildProcess.h"
#include "support/ConsoleSession.h"
#include "support/TempDir.h"

using namespace dune;
using Json = nlohmann::json;

namespace {

// Builds the options for a headless session that keeps its saves in the given folder. Two calls
// with one path give two sessions that compete for that folder, which is how the first test
// provokes its refusal. The autopilot test fills its options by hand, since it must leave the
// folder unnamed.
AppOptions headlessOn(const std::filesystem::path& profile) {
    AppOptions o;
    o.headless = true;
    o.profileDir = profile.string();
    return o;
}

TEST(SaveFolder, ASecondSessionOnAFolderInUseIsRefusedWithTheReason) {
    test::TempDir dir;
    std::string error;
    auto first = GameSession::create(headlessOn(dir / "profile"), error);
    ASSERT_TRUE(first) << error;
    // `first` has to be alive here: its hold on the folder is what the second create runs into.
    EXPECT_FALSE(GameSession::create(headlessOn(dir / "profile"), error));
    EXPECT_NE(error.find("in use by another running game"), std::string::npos) << error;
}

TEST(SaveFolder, AnAutopilotRunWithoutAProfileLeavesThePlayersSavesAlone) {
    test::TempDir dir;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may go stale once setenv changes the same
    // variable.
    const std::string kept = saved ? saved : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    std::string error;
    // This store stays open while the autopilot session is created, so a session that picked the
    // same folder would find it in use.
    auto game = PreferenceStore::open(PreferenceStore::defaultDirectory(), error);  // the player's game, running
    ASSERT_TRUE(game) << error;
    game->setInt("TotalCoins", 800);
    AppOptions o;
    o.headless = true;
    o.autopilot = true;
    auto autopilot = GameSession::create(o, error);
    // The environment belongs to the whole process, so it is put back before the ASSERT below,
    // which leaves the test at once on failure. A variable that was unset is unset again, not left
    // empty.
    if (saved)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(autopilot) << error;
    EXPECT_EQ(autopilot->engine().prefs().getInt("TotalCoins"), 0);
}

TEST(SaveFolder, PrefsSetAnswersWithTheStoresReasonWhenTheWriteIsRefused) {
    test::TempDir dir;
    test::ConsoleSession console;
    std::string error;
    ASSERT_TRUE(console.open(headlessOn(dir / "profile"), error)) << error;
    EXPECT_EQ(console.reply(std::string(R"({"cmd":"prefs.set","key":"TotalCoins","value":300})"))["ok"], true);

    // query_only holds for one connection, so it must be set on the store's own handle; a second
    // connection to the file would leave the store's writes working.
    sqlite3* db = console.session().engine().prefs().database();
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA query_only = 1;", nullptr, nullptr, nullptr), SQLITE_OK);  // as a full disk would
    Json refused = console.reply(std::string(R"({"cmd":"prefs.set","key":"TotalCoins","value":900})"));
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused.value("error", "").find("readonly"), std::string::npos) << refused;
    EXPECT_NE(refused.value("error", "").find("TotalCoins"), std::string::npos) << refused;
    // The refused write still changes the value the game reads: 900 comes back, not the 300
    // written before.
    EXPECT_EQ(console.reply(std::string(R"({"cmd":"prefs.get","key":"TotalCoins"})"))["value"], 900) << "the run goes on with it";

    ASSERT_EQ(sqlite3_exec(db, "PRAGMA query_only = 0;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(console.reply(std::string(R"({"cmd":"prefs.set","key":"Car2Unlock","value":1})"))["ok"], true);
}

// A copy of the game's data that any user may read: the checkout may lie in a folder only its
// owner can enter (a clone under `mktemp -d`), which the unprivileged child cannot read.
std::filesystem::path readableData(const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    const char* env = std::getenv("DUNEBOLT_DATA");
    const fs::path from = env && *env ? fs::path(env) : fs::path(DUNEBOLT_TEST_ASSETS);
    const fs::path data = into / "data";
    fs::copy(from, data, fs::copy_options::recursive);
    // This call replaces the folder's permissions outright, while the loop below only adds to
    // those of each entry. Folders also need the exec bit, without which they cannot be entered.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (auto& e : fs::recursive_directory_iterator(data))
        fs::permissions(e.path(), e.is_directory() ? fs::perms::group_exec | fs::perms::others_exec | fs::perms::group_read | fs::perms::others_read : fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::add);
    return data;
}

TEST(SaveFolder, AReadOnlyFolderShowsTheSavedCoinsAndTellsThePlayerTheyWillNotBeKept) {
    test::TempDir dir;
    const auto profile = dir / "profile";
    AppOptions options = headlessOn(profile);
    options.dataDir = readableData(dir.path()).string();
    {
        std::string error;
        auto session = GameSession::create(options, error);
        ASSERT_TRUE(session) << error;
        session->engine().prefs().setInt("TotalCoins", 2500);
        EXPECT_TRUE(Toasts::of(session->engine()).shown().empty());
    }
    // The first session is closed by now, so the child finds the folder free. 0555 lets it be
    // entered and read but no file be created in it; 0755 on the parent lets another user reach
    // it.
    chmod(profile.c_str(), 0555);
    chmod(dir.path().c_str(), 0755);
    int status = test::runChild([&] {
        // Root is not bound by permission bits, so the child gives up root first. The group goes
        // before the user, because after setuid it would no longer have the right to change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
        std::string error;
        auto session = GameSession::create(options, error);
        if (!session) return 10;
        if (session->engine().prefs().getInt("TotalCoins") != 2500) return 11;
        auto& shown = Toasts::of(session->engine()).shown();
        if (shown.size() != 1 || shown[0].text != GameSession::kChangesNotKept) return 12;
        return 0;
    });
    // An ordinary user cannot delete files from a folder without write permission on it, so that
    // comes back before the test's folder is cleaned up.
    chmod(profile.c_str(), 0755);
    EXPECT_EQ(status, 0) << "see the numbered check in the child";
}

}  // namespace
