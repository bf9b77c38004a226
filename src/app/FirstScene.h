#pragma once

namespace dune {
// The scene a player's launch opens.
inline constexpr const char* kFirstScene = "Splash";
}  // namespace dune
