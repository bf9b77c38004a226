// A session started a step at a time, as the page starts it (each step a frame of its own, the
// mesh programs handed to the driver ahead of their first use), draws the same course frame as
// one made at once, through the OpenGL ES path the page takes.
#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "support/CourseFrame.h"
#include "support/SkipOrFail.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

struct Started {
    std::unique_ptr<GameSession> session;
    std::vector<std::string> steps;
};

Started startSession(const AppOptions& options, bool stepped, std::string& why) {
    Started s;
    if (!stepped) {
        s.session = GameSession::create(options, why);
        return s;
    }
    GameSession::Start start(options, true);
    while (!start.done()) {
        s.steps.push_back(start.next());
        if (!start.step(why)) return s;
    }
    s.session = start.take();
    return s;
}

// Level 1 a second down the road under gas, drawn offscreen; empty (with `why`) where the
// context cannot be had.
std::vector<unsigned char> courseFrame(bool stepped, std::vector<std::string>& steps, std::string& why) {
    test::TempDir dir;
    const AppOptions options = test::courseFrameOptions(dir.path().string(), true);
    Started started = startSession(options, stepped, why);
    steps = started.steps;
    if (!started.session) return {};
    int w = 0, h = 0;
    return test::driveLevel1AndReadFrame(*started.session, w, h);
}

}  // namespace

TEST(SteppedStart, DrawsTheFrameASessionMadeAtOnceDraws) {
    std::string why;
    std::vector<std::string> steps;
    const std::vector<unsigned char> atOnce = courseFrame(false, steps, why);
    if (atOnce.empty()) DUNE_SKIP_OR_FAIL() << "no OpenGL ES 3.0 context here: " << why;
    const std::vector<unsigned char> stepped = courseFrame(true, steps, why);
    ASSERT_FALSE(stepped.empty()) << "the session started a step at a time did not start: " << why;
    for (const char* step : {"components", "engine", "saves", "services", "fonts", "window", "context", "input", "sound", "renderer", "shaders", "session"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << "no step " << step;
    ASSERT_EQ(stepped.size(), atOnce.size());
    EXPECT_TRUE(stepped == atOnce) << "the frames differ";
}
