#include <gtest/gtest.h>

#include <sstream>

#include "app/AutopilotMode.h"
#include "app/GameSession.h"
#include "course/LevelCompleted.h"
#include "platform/engine/runtime/Engine.h"
#include "support/TempDir.h"

using namespace dune;

// `--autopilot --frames N` with N past the finish keeps running, so a screenshot of its last
// frame shows the level-complete panel with every star it earned revealed.
TEST(AutopilotFrames, FramesPastTheFinishLetThePanelRevealItsStars) {
    test::TempDir dir;
    AppOptions o;
    o.headless = true;
    o.autopilot = true;
    o.car = 1;
    o.level = 1;
    o.frames = 600;  // headless frames are 1/30 s: the finish comes near frame 420
    o.profileDir = (dir / "profile").string();
    std::string error;
    auto session = GameSession::create(o, error);
    ASSERT_TRUE(session) << error;
    std::ostringstream out;
    EXPECT_EQ(runAutopilotLevel(*session, out), 0) << out.str();
    EXPECT_NE(out.str().find("\"stars\":3"), std::string::npos) << out.str();
    bool thirdStarOut = false;
    for (LevelCompleted* zone : session->engine().findComponents<LevelCompleted>())
        if (SceneObject* star = zone->StarFill3Image.get(); star && star->activeInHierarchy()) thirdStarOut = true;
    EXPECT_TRUE(thirdStarOut) << "the run stopped before the panel revealed its third star";
}
