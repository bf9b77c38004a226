/*
 * Chooses a gear from the speed value, derives rpm from how far the speed lies through that gear,
 * and turns torque into wheel force. Call step before driveForce, which uses the gear and rpm
 * stored there.
 */
#include "platform/vehicle/VehicleTransmission.h"

#include <algorithm>

namespace dune {

// The last gear tops out at topSpeed and the others in inverse proportion to their ratios: by
// default first gear reaches 200 * 0.92 / 3.2 = 57.5.
float VehicleTransmission::gearTop(const Settings& s, int gear) {
    if (s.gearRatios.empty()) return s.topSpeed;
    int i = std::clamp(gear, 1, static_cast<int>(s.gearRatios.size())) - 1;
    return s.topSpeed * s.gearRatios.back() / std::max(0.01f, s.gearRatios[i]);
}

void VehicleTransmission::step(const Settings& s, const VehicleEngine::Settings& engine, float speed) {
    const int gears = std::max(1, static_cast<int>(s.gearRatios.size()));
    gear_ = std::clamp(gear_, 1, gears);
    // Up near the top of a gear, down well below the top of the one beneath (no hunting).
    while (gear_ < gears && speed > 0.95f * gearTop(s, gear_)) ++gear_;
    while (gear_ > 1 && speed < 0.7f * gearTop(s, gear_ - 1)) --gear_;
    float fraction = std::clamp(speed / std::max(0.01f, gearTop(s, gear_)), 0.0f, 1.05f);
    rpm_ = engine.idleRpm + (engine.maxRpm - engine.idleRpm) * fraction;
}

float VehicleTransmission::driveForce(const Settings& s, const VehicleEngine::Settings& engine, float throttle, float radius) const {
    if (s.gearRatios.empty()) return 0;
    float ratio = s.gearRatios[std::clamp(gear_, 1, static_cast<int>(s.gearRatios.size())) - 1];
    return VehicleEngine::torqueAt(engine, rpm_) * throttle * ratio * s.finalDrive / std::max(0.05f, radius);
}

// Torque is taken at a fixed 40% of the rev range, 3340 rpm by default, whatever rpm_ holds.
float VehicleTransmission::firstGearForce(const Settings& s, const VehicleEngine::Settings& engine, float throttle, float radius) const {
    if (s.gearRatios.empty()) return 0;
    return VehicleEngine::torqueAt(engine, engine.idleRpm + 0.4f * (engine.maxRpm - engine.idleRpm)) * throttle * s.gearRatios[0] *
           s.finalDrive / std::max(0.05f, radius);
}

}  // namespace dune
