// The car and level flags are reached by number; a number outside the tables is stopped in a
// checked build and, in a release one, reads as not chosen and changes no flag when written.
#include <gtest/gtest.h>

#include "platform/engine/base/Assert.h"
#include "state/CrossSceneState.h"

using namespace dune;

namespace {

TEST(CrossSceneStateDeathTest, NumbersOutsideTheCarAndLevelTablesTouchNoFlag) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    resetCrossSceneState();
    SelectCarState::carPlay(SelectCarState::kCarCount) = true;
    SelectLevelState::levelPlay(SelectLevelState::kLevels) = true;
    EXPECT_TRUE(SelectCarState::car5Play);
    EXPECT_TRUE(SelectLevelState::Level20_Play);
    struct Table {
        const char* what;
        bool& (*flag)(int);
        int count;
    };
    for (const Table& t : {Table{"car", SelectCarState::carPlay, SelectCarState::kCarCount},
                           Table{"level", SelectLevelState::levelPlay, SelectLevelState::kLevels}}) {
        for (int n : {0, -1, t.count + 1, 1000}) {
#if DUNE_ASSERTS_ON
            EXPECT_DEATH(t.flag(n), std::string(t.what) + " number " + std::to_string(n) + " is outside 1.." + std::to_string(t.count));
#else
            t.flag(n) = true;
            EXPECT_FALSE(t.flag(n)) << t.what << " " << n;
#endif
        }
    }
    for (int n = 1; n < SelectCarState::kCarCount; ++n) EXPECT_FALSE(SelectCarState::carPlay(n)) << n;
    for (int n = 1; n < SelectLevelState::kLevels; ++n) EXPECT_FALSE(SelectLevelState::levelPlay(n)) << n;
    resetCrossSceneState();
}

}  // namespace
