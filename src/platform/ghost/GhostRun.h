#pragma once
// One recorded drive: the car body's pose and its wheels' turn sampled at a fixed rate of game
// time from the moment the run started, plus the game time of each clock tick. A ghost or a
// replay shows it by easing between the samples.
#include <cstdint>
#include <vector>

#include "platform/engine/base/Types.h"

namespace dune {

struct GhostSample {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float steer = 0;  // radians the steered wheels point (positive: right)
    float spin = 0;   // radians the wheels have rolled, 0..2 pi
};

struct GhostPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float steer = 0;
    float spin = 0;
};

struct GhostRun {
    static constexpr int kSampleRate = 30;  // samples a second of game time a recording takes

    int level = 0;
    int car = 0;
    int clock = 0;                      // whole seconds the run's clock read at the finish
    float finishTime = 0;               // game seconds from the start to the finish
    int sampleRate = kSampleRate;       // a shared run may carry fewer (15 or 10 a second)
    std::vector<GhostSample> samples;   // samples[i] at i / sampleRate seconds
    std::vector<uint32_t> tickSamples;  // the sample each clock tick fell on, in order

    bool empty() const { return samples.empty(); }
    float duration() const { return samples.empty() ? 0.f : float(samples.size() - 1) / float(sampleRate); }
    // The pose `t` game seconds after the start, eased between the samples; held at the first
    // sample before the start and at the last one after the end.
    GhostPose poseAt(float t) const;
    // How many clock ticks had come by `t` seconds after the start.
    int clockAt(float t) const;
    // Whether this finished run beats `other` for the same level and car: fewer clock seconds,
    // then the earlier finish by game time.
    bool beats(const GhostRun& other) const;
};

}  // namespace dune
