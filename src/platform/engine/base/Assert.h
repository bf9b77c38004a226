#pragma once
// Invariant checks of the engine. Active in Debug builds and wherever DUNEBOLT_ASSERTS is
// defined (the sanitizer build turns it on); compiled out of the release build. A failed check
// prints the condition, what it protects and where, then aborts: it marks a fault in the code,
// never a condition of the game or of its data.
#include <string>

#if !defined(NDEBUG) || defined(DUNEBOLT_ASSERTS)
#define DUNE_ASSERTS_ON 1
#define DUNE_ASSERT(cond, what) \
    ((cond) ? (void)0 : ::dune::assertionFailed(#cond, (what), __FILE__, __LINE__))
#else
#define DUNE_ASSERTS_ON 0
#define DUNE_ASSERT(cond, what) ((void)0)
#endif

namespace dune {
[[noreturn]] void assertionFailed(const char* condition, const std::string& what, const char* file, int line);
}  // namespace dune
