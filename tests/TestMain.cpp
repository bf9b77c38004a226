#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Registration.h"
#include "platform/engine/base/Log.h"

namespace {
// Every test starts from the class-level state of a fresh process.
class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { dune::registerAllComponents(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    dune::Log::setEchoToStderr(false);
    // Sessions that name no --data play the project's own assets (the test binary has none beside it).
    setenv("DUNEBOLT_DATA", DUNEBOLT_TEST_ASSETS, 0);
    // Sound opens on SDL's silent device, so the mixer's tests run on machines with no sound card
    // (a second value in the test properties' ENVIRONMENT list is dropped on the way to ctest).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
