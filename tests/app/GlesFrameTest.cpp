// The OpenGL ES 3.0 path (the one a browser's WebGL 2 takes) draws a course frame as the desktop
// OpenGL path does: the same level, car, sky, shadows and driving controls, pixel for pixel
// within the rounding of two drivers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "support/CourseFrame.h"
#include "support/SkipOrFail.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // RGBA
};

// Level 1 with the car a second down the road under gas, drawn offscreen through one GL path.
// Empty (with `why`) where that context cannot be had.
Frame courseFrame(bool gles, std::string& why) {
    test::TempDir dir;
    const AppOptions options = test::courseFrameOptions(dir.path().string(), gles);
    auto session = GameSession::create(options, why);
    if (!session) return {};
    Frame f;
    f.pixels = test::driveLevel1AndReadFrame(*session, f.width, f.height);
    return f;
}

}  // namespace

TEST(GlesFrame, ACourseFrameMatchesTheDesktopPath) {
    std::string why;
    const Frame desktop = courseFrame(false, why);
    if (desktop.pixels.empty()) DUNE_SKIP_OR_FAIL() << "no OpenGL 3.3 context here: " << why;
    const Frame es = courseFrame(true, why);
    // Mesa gives an ES 3.0 context wherever it gives a 3.3 core one: a failure here is the ES path's own.
    ASSERT_FALSE(es.pixels.empty()) << "the OpenGL ES 3.0 path did not start: " << why;
    ASSERT_EQ(es.width, desktop.width);
    ASSERT_EQ(es.height, desktop.height);
    ASSERT_EQ(es.pixels.size(), desktop.pixels.size());

    // A frame that is all one colour would match trivially: the picture must have content.
    int distinct = 0;
    for (size_t i = 4; i < desktop.pixels.size(); i += 4)
        if (std::abs(desktop.pixels[i] - desktop.pixels[0]) > 30) ++distinct;
    ASSERT_GT(distinct, static_cast<int>(desktop.pixels.size() / 4 / 10)) << "the desktop frame is nearly one colour";

    long total = 0;
    int off = 0;
    const int pixels = desktop.width * desktop.height;
    for (int p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(es.pixels[p * 4 + c] - desktop.pixels[p * 4 + c]);
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 24) ++off;
    }
    const double mean = static_cast<double>(total) / (pixels * 3.0);
    EXPECT_LT(mean, 2.0) << "mean difference per channel (0-255)";
    EXPECT_LT(off, pixels / 100) << off << " of " << pixels << " pixels differ by more than 24 in a channel";
}
