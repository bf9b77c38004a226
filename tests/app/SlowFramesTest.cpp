#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"
#include "state/GameGhosts.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

// Level 1 driven by the autopilot in frames of `frame` seconds, held as the game's own loops
// hold a frame (`held`) or not; the clock at the finish and the game seconds the car drove.
std::pair<float, float> driveInFrames(float frame, bool held) {
    test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.profileDir = dir.path().string();
    std::string error;
    auto s = GameSession::create(o, error);
    EXPECT_TRUE(s) << error;
    if (!s) return {0, 0};
    s->engine().setPrefs(PreferenceStore::inMemory());
    AutopilotRun run(s->engine(), 1, 1);
    EXPECT_TRUE(run.open(error)) << error;
    run.pressPlay();
    int frames = 0;
    do {
        s->engine().frame(held ? std::min(frame, s->engine().longestSteppedFrame()) : frame);
    } while (run.running() && ++frames < 2000);
    EXPECT_TRUE(run.result().finished);
    const GhostRun* drove = gameGhosts(s->engine()).store().best(1, 1);
    return {LevelRunState::TimerClockValue, drove ? drove->finishTime : 0.f};
}

}  // namespace

// A slow device's frames (a tenth of a second) are longer than the physics steps in one frame:
// the game's loops hold them to what it steps, so the run's clock keeps pace with the car (a
// tick on Play, then one a second) instead of running ahead of it and costing stars.
TEST(SlowFrames, TheRunsClockKeepsPaceWithTheCarOnASlowDevice) {
    const auto [clock, drove] = driveInFrames(0.1f, true);
    ASSERT_GT(drove, 5.f);
    EXPECT_LE(clock, std::floor(drove) + 1) << "drove " << drove << " s";
    // Unheld, the clock runs half as fast again as the car.
    const auto [fastClock, sameDrive] = driveInFrames(0.1f, false);
    EXPECT_GT(fastClock, 1.3f * sameDrive);
}
