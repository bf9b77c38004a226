// A screenshot that the disk refuses says so, and leaves no cut-off PNG under its name: an
// earlier picture of that name stays whole.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/engine/render/PngWriter.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace dune;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PngWriter, AWriteTheDiskRefusesFailsAndKeepsTheEarlierPicture) {
    test::TempDir dir;
    const fs::path shot = dir / "shot.png";
    std::vector<unsigned char> noise(64 * 64 * 4);
    std::mt19937 rng(7);
    for (auto& b : noise) b = static_cast<unsigned char>(rng());  // does not compress to a few bytes
    std::string error;
    ASSERT_TRUE(writePng(shot.string(), 64, 64, noise, error)) << error;
    const std::string before = contents(shot);
    ASSERT_GT(before.size(), 4096u);
    EXPECT_EQ(before.substr(1, 3), "PNG");

    // As a disk that fills while the picture is written: the file may grow to 1 KiB only.
    std::fill(noise.begin(), noise.end(), 0x80);
    int status = test::runChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        std::vector<unsigned char> more(128 * 128 * 4);
        for (auto& b : more) b = static_cast<unsigned char>(rng());
        std::string why;
        if (writePng(shot.string(), 128, 128, more, why)) return 10;
        if (why.find(shot.string()) == std::string::npos || why.find("could not be written") == std::string::npos) return 11;
        return 0;
    });
    EXPECT_EQ(status, 0) << "see the numbered check in the child";
    EXPECT_TRUE(contents(shot) == before) << "the earlier picture is whole";
    std::vector<fs::path> left;
    for (auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"shot.png"}) << "no temporary file is left behind";
}

}  // namespace
