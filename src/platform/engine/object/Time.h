#pragma once
// Frame time, game speed and real time, as the engine advanced them this frame.

namespace dune {

struct Time {
    float deltaTime = 0;          // game seconds this frame (real frame time x timeScale)
    float unscaledDeltaTime = 0;  // real seconds this frame
    float timeScale = 1;          // game speed; 0 stands the game still
    double time = 0;              // game seconds since the scene loaded
    double realtimeSinceStartup = 0;
    float fixedDeltaTime = 1.0f / 120.0f;
    int maxSubSteps = 8;
    long frameCount = 0;
};

}  // namespace dune
