/*
 * Answers questions about a recorded run: its eased pose and clock reading at a given time, and
 * which of two runs is faster. Times become sample positions through the run's own sampleRate, so
 * a thinned run keeps its pace.
 */
#include "platform/ghost/GhostRun.h"

#include <algorithm>
#include <cmath>

namespace dune {

namespace {
// The shorter way from one wheel angle to the next (spin wraps at a full turn).
float easeAngle(float a, float b, float f) {
    constexpr float kTurn = 6.28318530718f;
    // remainder gives the step within half a turn either way: from 6.2 to 0.1 it is about +0.18,
    // not -6.1.
    float d = std::remainder(b - a, kTurn);
    float r = std::fmod(a + d * f, kTurn);
    return r < 0 ? r + kTurn : r;
}
}  // namespace

GhostPose GhostRun::poseAt(float t) const {
    if (samples.empty()) return {};
    const float at = std::max(0.f, t) * static_cast<float>(sampleRate);
    const size_t last = samples.size() - 1;
    const size_t i = std::min(static_cast<size_t>(at), last);
    const GhostSample& a = samples[i];
    if (i == last) return {a.position, a.rotation, a.steer, a.spin};
    const GhostSample& b = samples[i + 1];
    const float f = at - static_cast<float>(i);
    return {glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f), a.steer + (b.steer - a.steer) * f,
            easeAngle(a.spin, b.spin, f)};
}

int GhostRun::clockAt(float t) const {
    const double at = std::max(0.0, static_cast<double>(t)) * sampleRate;
    // Counts ticks at or before `at`: with ticks on samples 30 and 60 at 30 a second, t = 1 gives
    // 1.
    return static_cast<int>(std::upper_bound(tickSamples.begin(), tickSamples.end(), at,
                                             [](double v, uint32_t s) { return v < static_cast<double>(s); }) -
                            tickSamples.begin());
}

bool GhostRun::beats(const GhostRun& other) const {
    if (clock != other.clock) return clock < other.clock;
    return finishTime < other.finishTime;
}

}  // namespace dune
