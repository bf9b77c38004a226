// The game installs like a desktop game and runs from where it was installed, without the
// source tree: binary, data, launcher, metainfo and icons under one prefix.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Outcome = dune::test::CommandResult;

// Standard output and errors together.
Outcome run(const std::string& command) { return dune::test::runCommand(command + " 2>&1"); }

std::string q(const fs::path& p) { return dune::test::shellQuoted(p); }

// The system's own validators run without what a sanitizer build preloads into its tests'
// processes: they are not built for it (appstreamcli waits for good under it).
Outcome runTool(const std::string& command) { return run("env -u LD_PRELOAD " + command); }

bool hasTool(const std::string& name) { return run("command -v " + name + " >/dev/null").exitCode == 0; }

TEST(Install, TheInstalledGameStartsHeadlessFromAnotherFolderWithItsOwnData) {
    dune::test::TempDir t;
    const fs::path prefix = t / "prefix";
    Outcome install = run(std::string(q(DUNEBOLT_CMAKE)) + " --install " + q(DUNEBOLT_BUILD_DIR) + " --prefix " + q(prefix));
    ASSERT_EQ(install.exitCode, 0) << install.out;

    const std::string id = DUNEBOLT_APP_ID;
    for (const std::string& rel : std::vector<std::string>{"bin/dunebolt", "share/dunebolt/scenes/Splash.json", "share/dunebolt/levels/level20.json",
                                                           "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
                                                           "share/icons/hicolor/64x64/apps/" + id + ".png", "share/icons/hicolor/512x512/apps/" + id + ".png"})
        EXPECT_TRUE(fs::exists(prefix / rel)) << rel << " was not installed";

    // From a folder that has nothing of the game, with no hint where its data is.
    fs::create_directories(t / "elsewhere");
    const std::string start = "cd " + q(t / "elsewhere") + " && env -u DUNEBOLT_DATA SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                              q(prefix / "bin/dunebolt");
    Outcome version = run(start + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("Dunebolt ") + DUNEBOLT_VERSION + "\n");

    Outcome game = run(start + " --headless --profile " + q(t / "profile") + " --frames 400");  // the splash fills and opens the garage
    EXPECT_EQ(game.exitCode, 0) << game.out;
    EXPECT_TRUE(fs::exists(t / "profile/prefs.sqlite")) << game.out;
    EXPECT_TRUE(game.out.empty()) << "a quiet start prints nothing at the default level: " << game.out;

    Outcome check = run(start + " --check-data");
    EXPECT_EQ(check.exitCode, 0) << check.out;

    // Moved elsewhere, the prefix still finds its own data; without it the game says where it looked.
    fs::rename(prefix, t / "moved");
    EXPECT_EQ(run("cd / && env -u DUNEBOLT_DATA " + q(t / "moved/bin/dunebolt") + " --check-data").exitCode, 0);
    fs::remove_all(t / "moved/share/dunebolt");
    Outcome lost = run("cd / && env -u DUNEBOLT_DATA " + q(t / "moved/bin/dunebolt") + " --headless --frames 1");
    EXPECT_NE(lost.exitCode, 0);
    EXPECT_NE(lost.out.find((t / "moved/share/dunebolt/scenes").string()), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find("--data"), std::string::npos) << lost.out;
}

TEST(Install, TheLauncherAndTheMetainfoValidate) {
    if (!hasTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils; scripts/install-deps installs it)";
    Outcome desktop = runTool("desktop-file-validate " + q(DUNEBOLT_DESKTOP_FILE));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out;
    EXPECT_TRUE(desktop.out.empty()) << desktop.out;
    if (!hasTool("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (appstream; scripts/install-deps installs it)";
    Outcome metainfo = runTool("appstreamcli validate --no-net --pedantic " + q(DUNEBOLT_METAINFO_FILE));
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out;
}

}  // namespace
