// The game finds its data as an installed or moved game must: never through the source tree.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DataFolder.h"
#include "support/TempDir.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

// DUNEBOLT_DATA set by the test runner is kept aside while a case looks for itself.
struct NoDataEnvironment {
    // Stays empty both for an unset variable and for one set to an empty text; had tells the two
    // apart.
    std::string saved;
    bool had = false;
    NoDataEnvironment() {
        if (const char* v = std::getenv("DUNEBOLT_DATA")) {
            saved = v;
            had = true;
        }
        // Comes after the copy, since the text getenv points to may not outlive the change to the
        // environment.
        unsetenv("DUNEBOLT_DATA");
    }
    ~NoDataEnvironment() {
        if (had) setenv("DUNEBOLT_DATA", saved.c_str(), 1);
    }
};

TEST(DataFolder, FoundBesideTheBinaryOrInTheInstalledShareFolderOrWhereTheFlagSays) {
    NoDataEnvironment env;
    test::TempDir t;
    t.write("build/assets/scenes/Splash.json", "{}");
    t.write("usr/share/dunebolt/scenes/Splash.json", "{}");
    t.write("mine/scenes/Splash.json", "{}");
    fs::create_directories(t / "usr/bin");
    std::string error;

    EXPECT_EQ(findDataFolder("", t / "build", error), t / "build/assets");
    // usr/bin has no assets folder, so the share folder next to bin is the answer. Paths compare
    // element by element: a result still spelled usr/bin/../share/dunebolt would not be equal.
    EXPECT_EQ(findDataFolder("", t / "usr/bin", error), (t / "usr/share/dunebolt").lexically_normal());
    // build/assets is still there and would do, so this shows that the flag wins over it.
    EXPECT_EQ(findDataFolder((t / "mine").string(), t / "build", error), t / "mine");

    setenv("DUNEBOLT_DATA", (t / "mine").c_str(), 1);
    EXPECT_EQ(findDataFolder("", t / "build", error), t / "mine");
}

TEST(DataFolder, NothingFoundNamesEveryPlaceTriedAndTheFlag) {
    NoDataEnvironment env;
    test::TempDir t;
    fs::create_directories(t / "opt/game/bin");
    std::string error;
    EXPECT_TRUE(findDataFolder("", t / "opt/game/bin", error).empty());
    EXPECT_NE(error.find((t / "opt/game/bin/assets/scenes").string()), std::string::npos) << error;
    EXPECT_NE(error.find((t / "opt/game/share/dunebolt/scenes").string()), std::string::npos) << error;
    EXPECT_NE(error.find("--data"), std::string::npos) << error;

    // Emptied so that text left by the first search cannot satisfy the check below.
    error.clear();
    // opt exists but has no scenes folder: being a folder is not enough.
    EXPECT_TRUE(findDataFolder((t / "opt").string(), t / "opt/game/bin", error).empty()) << "a --data folder without scenes/";
    EXPECT_NE(error.find((t / "opt/scenes").string()), std::string::npos) << error;
}

}  // namespace
