#pragma once
// A test that needs something of the machine (a GL context, an offscreen surface, an X server,
// the shipped data) skips where that is missing, as on a developer's machine without a GPU
// driver. Under CI=true the machine is the one the project's install script set up, where all of
// it is present: a missing one is then a failure, so that CI cannot go green by skipping.
//   if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace dune::test {

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace dune::test

#define DUNE_SKIP_OR_FAIL()                                                                                                     \
    return ::testing::internal::AssertHelper(::dune::test::inCi() ? ::testing::TestPartResult::kFatalFailure                    \
                                                                  : ::testing::TestPartResult::kSkip,                           \
                                             __FILE__, __LINE__,                                                                \
                                             ::dune::test::inCi() ? "under CI=true a test that cannot run here fails: " : "") = \
               ::testing::Message()
