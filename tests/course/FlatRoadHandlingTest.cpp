// Every car on a flat road at 15 m/s, steered by each way a player steers: a short tap nudges
// the heading a few degrees, a held key takes a bend, and let go the car runs straight at once.
// DUNEBOLT_FLAT_ROAD_TABLE=1 prints the measurements (scripts/flat-road-table).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "course/FlatRoadHandling.h"

using namespace dune;
using namespace dune::flatroad;

namespace {

constexpr float kTap = 0.3f, kHold = 1.0f;
constexpr float kMostForATap = 6, kLeastForAHold = 30;  // degrees
constexpr float kSettleWithin = 0.3f;                   // seconds after letting go
constexpr float kMostOvershoot = 0.5f;                  // degrees swung back

struct Case {
    int car;
    SteerBy how;
};

class FlatRoadHandling : public ::testing::TestWithParam<Case> {};

TEST_P(FlatRoadHandling, ATapNudgesAHeldKeyTurnsAndLetGoTheCarRunsStraight) {
    const Case c = GetParam();
    Turn tap, hold;
    {
        FlatRoad road(c.car, c.how);
        ASSERT_TRUE(road.loaded && road.car);
        tap = road.steerRight(kTap);
    }
    {
        FlatRoad road(c.car, c.how);
        hold = road.steerRight(kHold);
    }
    const std::string what = "car " + std::to_string(c.car) + " by " + nameOf(c.how);
    EXPECT_NEAR(tap.speed, kSpeed, 1.0f) << what;
    EXPECT_GT(tap.degrees, 0.5f) << what << ": a tap still turns";
    EXPECT_LE(tap.degrees, kMostForATap) << what;
    EXPECT_GE(hold.degrees, kLeastForAHold) << what;
    for (const Turn* t : {&tap, &hold}) {
        EXPECT_LE(t->settleSeconds, kSettleWithin) << what << (t == &tap ? " tap" : " hold");
        EXPECT_LE(t->overshootDegrees, kMostOvershoot) << what << (t == &tap ? " tap" : " hold");
    }
    if (std::getenv("DUNEBOLT_FLAT_ROAD_TABLE"))
        std::printf("TABLE car %d  %-9s  tap %5.1f deg (%4.1f at release) settles %.2f s, over %.1f  |  hold %5.1f deg (%5.1f) settles %.2f s, over %.1f\n",
                    c.car, nameOf(c.how), tap.degrees, tap.atRelease, tap.settleSeconds, tap.overshootDegrees, hold.degrees,
                    hold.atRelease, hold.settleSeconds, hold.overshootDegrees);
}

std::vector<Case> everyCarAndInput() {
    std::vector<Case> out;
    for (int car = 1; car <= 5; ++car)
        for (SteerBy how : {SteerBy::Keys, SteerBy::Finger, SteerBy::Tilt, SteerBy::TiltKeys}) out.push_back({car, how});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EachCarAndInput, FlatRoadHandling, ::testing::ValuesIn(everyCarAndInput()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string how = nameOf(i.param.how);
                             for (char& ch : how)
                                 if (ch == ' ') ch = '_';
                             return "Car" + std::to_string(i.param.car) + "_" + how;
                         });

}  // namespace
