#pragma once
// Per-level constants of the course: target time and whether the chase camera is held high.

namespace dune::leveltable {

// Target time `TrophyValue` of level n (1..20), in seconds.
inline float targetTime(int n) {
    static const float targets[] = {15, 15, 20, 30, 30, 25, 30, 25, 25, 30, 30, 45, 45, 45, 30, 30, 30, 30, 45, 50};
    return targets[n - 1];
}
// Levels whose chase camera is set to height 6 when the course starts.
inline bool highCameraAtStart(int n) { return n == 1 || n == 13; }
// Levels whose chase camera is set to height 6 on every frame.
inline bool highCameraEveryFrame(int n) { return n == 12 || n == 13 || n == 14; }
inline constexpr float kHighCamera = 6;

}  // namespace dune::leveltable
