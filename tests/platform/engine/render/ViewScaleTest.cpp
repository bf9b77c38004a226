// The 3D view's share of the frame, steered by the time between frames: down at once when
// frames come slowly, back a step at a time when they come fast, never on a screen of one
// pixel per point, and not fooled by a stall.
#include <gtest/gtest.h>

#include "platform/engine/render/ViewScale.h"

using namespace dune;

namespace {

void frames(ViewScale& scale, float frameSeconds, float forSeconds) {
    for (float t = 0; t < forSeconds; t += frameSeconds) scale.frameTime(frameSeconds);
}

constexpr float kFast = 1.0f / 60, kThreeTimesTooSlow = 3 * ViewScale::kSlowFrame;

TEST(ViewScale, TheFloorKeepsAPixelPerPointAndAtLeastHalfTheWidth) {
    struct Case {
        float ratio, floor;
    };
    for (const Case& c : {Case{1, 1}, Case{0.5f, 1}, Case{1.25f, 0.8f}, Case{2, 0.5f}, Case{3, 0.5f}}) {
        ViewScale scale;
        scale.setPixelRatio(c.ratio);
        EXPECT_FLOAT_EQ(scale.floor(), c.floor) << "ratio " << c.ratio;
        frames(scale, kThreeTimesTooSlow, 5);
        EXPECT_FLOAT_EQ(scale.share(), c.floor) << "ratio " << c.ratio << ": slow frames take the share to the floor";
    }
}

TEST(ViewScale, SlowFramesTakeTheShareDownAtOnceAndFastOnesBringItBackStepByStep) {
    ViewScale scale;
    scale.setPixelRatio(2);
    frames(scale, kThreeTimesTooSlow, 0.5f);
    EXPECT_LE(scale.share(), 0.6f) << "one window of frames three times too slow: the pixels cut by about three";
    frames(scale, kThreeTimesTooSlow, 2);
    EXPECT_FLOAT_EQ(scale.share(), 0.5f);

    // Fast again: not back to a share just found too slow for a while, then a step at a time.
    frames(scale, kFast, ViewScale::kCeilingSeconds - 1);
    EXPECT_FLOAT_EQ(scale.share(), 0.5f);
    frames(scale, kFast, 3);
    EXPECT_GT(scale.share(), 0.5f);
    EXPECT_LT(scale.share(), 0.65f) << "grows a step at a time";
    frames(scale, kFast, 30);
    EXPECT_FLOAT_EQ(scale.share(), 1.0f);

    // Between the two marks the share holds.
    frames(scale, 0.5f * (ViewScale::kSlowFrame + ViewScale::kFastFrame), 10);
    EXPECT_FLOAT_EQ(scale.share(), 1.0f);
}

TEST(ViewScale, StallsAreNotAPace) {
    ViewScale scale;
    scale.setPixelRatio(2);
    frames(scale, ViewScale::kStall + 0.05f, 10);  // a loading scene, a tab coming back
    EXPECT_FLOAT_EQ(scale.share(), 1.0f);
}

}  // namespace
