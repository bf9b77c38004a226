#include "platform/ghost/GhostRecorder.h"

#include <cmath>

#include "platform/engine/object/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {

GhostSample GhostRecorder::sampleOf(const VehicleController& car) {
    GhostSample s;
    s.position = car.simulatedPosition();
    s.rotation = car.simulatedRotation();
    s.steer = glm::radians(car.steeringAngle());
    // The roll of a wheel that does not steer is its model's whole turn about its axle.
    for (const WheelSettings& w : car.wheels) {
        if (w.steer) continue;
        if (SceneObject* model = w.model.get()) {
            Quat q = model->localRotation();
            float angle = 2.f * std::atan2(q.x, q.w);
            constexpr float kTurn = 6.28318530718f;
            s.spin = std::fmod(std::fmod(angle, kTurn) + kTurn, kTurn);
        }
        break;
    }
    return s;
}

void GhostRecorder::start(const VehicleController& car) {
    encoder_ = {};
    elapsed_ = 0;
    recording_ = true;
    encoder_.add(sampleOf(car));
}

void GhostRecorder::step(const VehicleController& car, float dt) {
    if (!recording_) return;
    elapsed_ += dt;
    // Sample i is due at i / rate seconds; the fixed step that reaches that time takes it.
    constexpr double kEps = 1e-9;
    while (encoder_.samples() <= ghostcodec::kMaxSamples &&
           static_cast<double>(encoder_.samples()) <= elapsed_ * GhostRun::kSampleRate + kEps)
        encoder_.add(sampleOf(car));
    if (encoder_.samples() > ghostcodec::kMaxSamples) recording_ = false;  // far too long to keep
}

void GhostRecorder::tick() {
    if (recording_) encoder_.tick();
}

std::optional<std::vector<uint8_t>> GhostRecorder::finish(int level, int car, int clock) {
    if (!recording_) return std::nullopt;
    recording_ = false;
    return encoder_.finish(level, car, clock, static_cast<float>(elapsed_));
}

}  // namespace dune
