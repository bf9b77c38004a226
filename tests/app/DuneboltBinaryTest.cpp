// The built game binary, as a player or a QA script starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using RunResult = dune::test::CommandResult;

// Runs the binary with `args` and collects its standard output (and its errors when asked).
RunResult runDunebolt(const std::string& args, bool withErrors = false) {
    return dune::test::runCommand(std::string("'") + DUNEBOLT_BINARY + "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

std::string quoted(const std::filesystem::path& p) { return dune::test::shellQuoted(p); }

TEST(DuneboltBinary, CheckDataNamesTheFileObjectComponentAndFieldOfABrokenScene) {
    dune::test::TempDir data;
    data.write("scenes/Good.json", R"({"objects": [{"name": "Title", "components": [{"type": "Text", "text": "Dunebolt"}]}]})");
    data.write("scenes/Broken.json", R"({"objects": [{"name": "Hud", "children": [
        {"name": "Clock", "components": [{"type": "Text", "fontSize": "huge"}]}]}]})");
    RunResult r = runDunebolt("--check-data --data " + quoted(data.path()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("scenes/Broken.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Hud/Clock\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Text\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"fontSize\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Good"), std::string::npos) << "only failures are listed: " << r.out;

    std::filesystem::remove(data / "scenes/Broken.json");
    EXPECT_EQ(runDunebolt("--check-data --data " + quoted(data.path())).exitCode, 0);
}

TEST(DuneboltBinary, AutomationScriptRepliesToEveryLineAndExitsZeroAtItsEnd) {
    dune::test::TempDir dir;
    dir.write("data/scenes/Splash.json", R"({"objects": [{"name": "Logo", "tag": "Player"}]})");
    dir.write("script.jsonl",
              "{\"cmd\":\"load\"}\nnot json\n\n{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"object\",\"tag\":\"Player\"}\n"
              "{\"cmd\":\"nonsense\"}\n{\"cmd\":\"engine\"}");
    RunResult r = runDunebolt("--headless --automation --data " + quoted(dir / "data") + " --profile " + quoted(dir / "profile") +
                              " --script " + quoted(dir / "script.jsonl"));
    EXPECT_EQ(r.exitCode, 0);
    std::vector<nlohmann::json> replies;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "every output line is JSON: " << line;
        if (j.contains("ok")) replies.push_back(j);
    }
    ASSERT_EQ(replies.size(), 6u) << r.out;
    EXPECT_EQ(replies[0]["ok"], true);
    EXPECT_EQ(replies[1]["ok"], false);
    EXPECT_EQ(replies[2]["frame"], 3);
    EXPECT_EQ(replies[3]["name"], "Logo");
    EXPECT_EQ(replies[4]["ok"], false);
    EXPECT_EQ(replies[5]["scene"], "Splash");
}

// A script whose reading fails part way (a file that opens but cannot be read) ends the run
// with exit code 1 and says which script, never with an uncaught exception.
TEST(DuneboltBinary, AScriptThatCannotBeReadExitsWithOneNamingIt) {
    dune::test::TempDir dir;
    dir.write("data/scenes/Splash.json", R"({"objects": [{"name": "Logo"}]})");
    RunResult r = runDunebolt("--headless --automation --data " + quoted(dir / "data") + " --profile " + quoted(dir / "profile") +
                                  " --script /proc/self/mem",
                              true);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("cannot read the script /proc/self/mem"), std::string::npos) << r.out;
}

// However a run ends, what it printed, its exit code and what it saved are all there: the saves
// are committed and closed before the process leaves, rendered runs included.
TEST(DuneboltBinary, ARunThatEndsLeavesItsOutputItsExitCodeAndItsSavesWhole) {
    dune::test::TempDir dir;
    dir.write("data/scenes/Splash.json", R"({"objects": [{"name": "Logo"}]})");
    dir.write("write.jsonl", "{\"cmd\":\"load\"}\n{\"cmd\":\"prefs.set\",\"key\":\"coins\",\"value\":77}\n{\"cmd\":\"step\",\"frames\":2}\n");
    dir.write("read.jsonl", "{\"cmd\":\"prefs.get\",\"key\":\"coins\"}\n");
    const std::string common = " --automation --data " + quoted(dir / "data") + " --profile " + quoted(dir / "profile") + " --script ";
    // The end that ships (the release build's), also where a sanitizer build would tear down:
    // the sanitizers watch it, and it leaves the saves whole.
    RunResult wrote = dune::test::runCommand(std::string("DUNEBOLT_SHIPPED_END=1 '") + DUNEBOLT_BINARY + "' --offscreen" + common +
                                             quoted(dir / "write.jsonl") + " 2>&1");
    EXPECT_EQ(wrote.exitCode, 0) << wrote.out;
    EXPECT_NE(wrote.out.find("\"frame\":2"), std::string::npos) << "the last reply is printed: " << wrote.out;
    EXPECT_EQ(wrote.out.find("Sanitizer"), std::string::npos) << wrote.out;
    RunResult read = runDunebolt("--headless" + common + quoted(dir / "read.jsonl"));
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_NE(read.out.find("\"value\":77"), std::string::npos) << read.out;

    // An autopilot run cut short reports where it got to and exits with 1.
    RunResult cut = runDunebolt("--headless --autopilot --level 1 --car 1 --frames 3");
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.out.find("\"finished\":false"), std::string::npos) << cut.out;
}

// A run that plays no sound does not load the sound mixer and the codec libraries behind it.
// A run without a window loads neither SDL nor its mixer (nor what they bring along).
TEST(DuneboltBinary, AHeadlessRunLoadsNoSdlAndNoMixer) {
    for (const char* run : {"--headless --frames 2", "--headless --autopilot --level 1 --car 1 --frames 2"}) {
        SCOPED_TRACE(run);
        RunResult r = dune::test::runCommand(std::string("LD_DEBUG=files '") + DUNEBOLT_BINARY + "' " + run + " 2>&1 >/dev/null");
        EXPECT_NE(r.out.find("libBulletDynamics"), std::string::npos) << "the loader's report is read";
        EXPECT_EQ(r.out.find("libSDL2_mixer"), std::string::npos);
        EXPECT_EQ(r.out.find("libSDL2-2.0.so"), std::string::npos);
    }
}

TEST(DuneboltBinary, BadFlagsAreRefused) {
    for (const char* args : {"--car 6", "--level 0", "--size 12x", "--ads maybe", "--headless --offscreen"}) {
        SCOPED_TRACE(args);
        EXPECT_NE(runDunebolt(std::string(args) + " --check-data").exitCode, 0);
    }
}

TEST(DuneboltBinary, ABadFrameCountIsRefusedInPlainWords) {
    for (const char* frames : {"-5", "0", "2.5", "99999999999999999999"}) {
        SCOPED_TRACE(frames);
        RunResult r = runDunebolt(std::string("--headless --frames ") + frames + " --check-data", true);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.out.find("from 1 to 1000000000, not \"" + std::string(frames) + "\""), std::string::npos) << r.out;
    }
}

// A game that holds its save folder: a QA console waiting for its next line.
class HeldSaveFolder {
public:
    HeldSaveFolder(const std::filesystem::path& profile, const std::filesystem::path& out) : out_(out) {
        std::string command = std::string("'") + DUNEBOLT_BINARY + "' --headless --automation --profile " + quoted(profile) + " >" +
                              quoted(out) + " 2>/dev/null";
        pipe_ = popen(command.c_str(), "w");
    }
    // True once the game answered a first line (its store is open by then).
    bool ready() {
        if (!pipe_) return false;
        fputs("{\"cmd\":\"engine\"}\n", pipe_);
        fflush(pipe_);
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_);
            std::string line;
            if (std::getline(in, line) && line.find("\"ok\":true") != std::string::npos) return true;
            usleep(50000);
        }
        return false;
    }
    int close() {  // end of input: the game leaves with its exit code
        int status = pipe_ ? pclose(pipe_) : -1;
        pipe_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~HeldSaveFolder() { close(); }

private:
    std::filesystem::path out_;
    FILE* pipe_ = nullptr;
};

TEST(DuneboltBinary, ASecondGameOnASaveFolderInUseSaysSoAndExitsWithOne) {
    dune::test::TempDir dir;
    HeldSaveFolder first(dir / "profile", dir / "first.out");
    ASSERT_TRUE(first.ready());
    RunResult second = runDunebolt("--headless --frames 2 --profile " + quoted(dir / "profile"), true);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.out.find("is in use by another running game"), std::string::npos) << second.out;
    EXPECT_EQ(first.close(), 0);
    EXPECT_EQ(runDunebolt("--headless --frames 2 --profile " + quoted(dir / "profile")).exitCode, 0) << "free once the first has gone";
}

}  // namespace
