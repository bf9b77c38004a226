#pragma once
// How the screens write numbers into their labels.
#include <cmath>
#include <string>

namespace dune {

// The numeric format "0": the nearest whole number, halves away from zero, no separators.
inline std::string formatWhole(float value) { return std::to_string(static_cast<long long>(std::round(value))); }

}  // namespace dune
