#pragma once
// Records a car's drive as it happens: the body's pose as the physics last stepped it and its
// wheels' turn, at a fixed rate of game time from the start, and the clock's ticks. It holds
// the run coded as it goes (a few bytes a sample), so a long drive costs little memory.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ghost/GhostCodec.h"
#include "platform/ghost/GhostRun.h"

namespace dune {

class VehicleController;

class GhostRecorder {
public:
    // A new recording from now; the first sample is taken at once.
    void start(const VehicleController& car);
    // After each fixed step: takes the samples whose time has come.
    void step(const VehicleController& car, float dt);
    // The run's clock counted a second.
    void tick();
    // Ends the recording at the finish: the coded run, or nothing when none was recording.
    std::optional<std::vector<uint8_t>> finish(int level, int car, int clock);
    // Drops the recording (a crash, a restart).
    void stop() { recording_ = false; }

    bool recording() const { return recording_; }
    float elapsed() const { return elapsed_; }
    size_t samples() const { return encoder_.samples(); }
    size_t bytesHeld() const { return encoder_.bytesHeld(); }

    // The car's sample now.
    static GhostSample sampleOf(const VehicleController& car);

private:
    ghostcodec::Encoder encoder_;
    bool recording_ = false;
    double elapsed_ = 0;
};

}  // namespace dune
