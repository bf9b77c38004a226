#pragma once
// Counts that only grow (garage openings, game-over sequences): at the largest int a count stays
// there instead of wrapping round to negative, where a test such as "the first opening" would
// come true again.
#include <climits>

namespace dune {

inline void countUp(int& count) {
    if (count < INT_MAX) ++count;
}

}  // namespace dune
