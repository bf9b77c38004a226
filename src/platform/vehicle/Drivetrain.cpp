/*
 * Turns a speed value into gear and engine speed, then those and the pedal into wheel force.
 * update() must run before driveForce(), which reads the gear and rpm it stored; the settings are
 * passed in on each call.
 */
#include "platform/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace dune {
namespace {
const std::vector<float> kDefaultCurve{0.62f, 0.78f, 0.9f, 0.98f, 1.0f, 0.96f, 0.86f, 0.7f};
}

float Drivetrain::gearTop(const DrivetrainSettings& s, int gear) {
    if (s.gearRatios.empty()) return s.topSpeed;
    int i = std::clamp(gear, 1, static_cast<int>(s.gearRatios.size())) - 1;
    // The last gear tops out at topSpeed and lower ones in inverse proportion to their ratio: 200
    // * 0.92 / 3.2 = 57.5 in first.
    return s.topSpeed * s.gearRatios.back() / std::max(0.01f, s.gearRatios[i]);
}

float Drivetrain::torqueAt(const DrivetrainSettings& s, float rpm) {
    const auto& curve = s.torqueCurve.empty() ? kDefaultCurve : s.torqueCurve;
    if (curve.size() == 1) return s.maxEngineTorque * curve[0];
    float t = std::clamp((rpm - s.idleRpm) / std::max(1.0f, s.maxRpm - s.idleRpm), 0.0f, 1.0f) * (curve.size() - 1);
    // At maxRpm t equals the last index, so the cap keeps i + 1 inside the curve and f becomes 1.
    size_t i = std::min(static_cast<size_t>(t), curve.size() - 2);
    float f = t - i;
    return s.maxEngineTorque * (curve[i] * (1 - f) + curve[i + 1] * f);
}

// With the default ratios first gear shifts up above 54.6 and second drops back below 40.25.
void Drivetrain::update(const DrivetrainSettings& s, float speed) {
    const int gears = std::max(1, static_cast<int>(s.gearRatios.size()));
    gear_ = std::clamp(gear_, 1, gears);
    // Up near the top of a gear, down well below the top of the one beneath (no hunting).
    while (gear_ < gears && speed > 0.95f * gearTop(s, gear_)) ++gear_;
    while (gear_ > 1 && speed < 0.7f * gearTop(s, gear_ - 1)) --gear_;
    float fraction = std::clamp(speed / std::max(0.01f, gearTop(s, gear_)), 0.0f, 1.05f);
    rpm_ = s.idleRpm + (s.maxRpm - s.idleRpm) * fraction;
}

float Drivetrain::driveForce(const DrivetrainSettings& s, float throttle, float radius) const {
    if (s.gearRatios.empty()) return 0;
    float ratio = s.gearRatios[std::clamp(gear_, 1, static_cast<int>(s.gearRatios.size())) - 1];
    return torqueAt(s, rpm_) * throttle * ratio * s.finalDrive / std::max(0.05f, radius);
}

float Drivetrain::firstGearForce(const DrivetrainSettings& s, float throttle, float radius) const {
    if (s.gearRatios.empty()) return 0;
    // Uses a fixed 40% of the rev range, not rpm_: 3340 with the defaults.
    return torqueAt(s, s.idleRpm + 0.4f * (s.maxRpm - s.idleRpm)) * throttle * s.gearRatios[0] * s.finalDrive /
           std::max(0.05f, radius);
}

}  // namespace dune
