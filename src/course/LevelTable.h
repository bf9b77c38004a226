#pragma once
// Per-level facts of the course, one row a level: the target time and whether the chase camera
// is held high.

namespace dune::leveltable {

struct Level {
    float targetTime;           // `TrophyValue`, in seconds
    bool highCameraAtStart;     // the chase camera is set to kHighCamera when the course starts
    bool highCameraEveryFrame;  // ... and set to it again on every frame
};

inline constexpr Level kLevels[] = {
    {15, true, false},
    {15, false, false},
    {20, false, false},
    {30, false, false},
    {30, false, false},
    {25, false, false},
    {30, false, false},
    {25, false, false},
    {25, false, false},
    {30, false, false},
    {30, false, false},
    {45, false, true},
    {45, true, true},
    {45, false, true},
    {30, false, false},
    {30, false, false},
    {30, false, false},
    {30, false, false},
    {45, false, false},
    {50, false, false},
};
inline constexpr float kHighCamera = 6;

// Level n (1..20).
inline const Level& level(int n) { return kLevels[n - 1]; }
inline float targetTime(int n) { return level(n).targetTime; }
inline bool highCameraAtStart(int n) { return level(n).highCameraAtStart; }
inline bool highCameraEveryFrame(int n) { return level(n).highCameraEveryFrame; }

}  // namespace dune::leveltable
