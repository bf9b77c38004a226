/*
 * Prints a failed check to stderr as place, explanation and condition, then aborts the process.
 */
#include "platform/engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace dune {

void assertionFailed(const char* condition, const std::string& what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, what.c_str(), condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace dune
