#include "platform/vehicle/VehicleSteering.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace dune {
namespace {
float approach(float v, float target, float step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}
}  // namespace

// The wheels turn in at steerSpeed and come back toward the centre faster; asked for the other
// side, they come back to the centre first and then turn in again.
void VehicleSteering::step(const Settings& s, float steer, float dt) {
    const bool across = steer * steer_ < 0;
    if (across || std::abs(steer) < std::abs(steer_))
        steer_ = approach(steer_, across ? 0.0f : steer, std::max(s.steerSpeed, s.steerReturnSpeed) * dt);
    else
        steer_ = approach(steer_, steer, s.steerSpeed * std::max(std::clamp(s.steerEaseIn, 0.05f, 1.0f), std::sqrt(std::abs(steer_))) * dt);
}

// Full lock at a standstill, half of it at steerFadeSpeed, and beyond that falling with the speed
// value to the power steerFadePower: at 2 the sideways pull of full lock (v^2 tan(angle) /
// wheelbase) stays the same at any speed; a little under 2 it grows a little with speed, so that
// the banked bends taken fast still turn, while the yaw rate full lock asks for still falls.
float VehicleSteering::lockAt(const Settings& s, float speedValue) {
    const float fade = std::max(1e-3f, s.steerFadeSpeed), v = std::abs(speedValue);
    const float lock = s.steerFadePower == 2 ? s.maxSteerAngle * fade * fade / (fade * fade + v * v)
                                             : s.maxSteerAngle / (1 + std::pow(v / fade, std::max(0.5f, s.steerFadePower)));
    return std::clamp(lock, std::min(s.highSpeedSteerAngle, s.maxSteerAngle), s.maxSteerAngle);
}

// In the car's frame (right x, up y, forward z) positive values steer right.
void VehicleSteering::turnWheels(const std::vector<WheelSettings>& wheels, btRaycastVehicle& rig, float lock) const {
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i)
        rig.setSteeringValue(wheels[i].steer ? steer_ * lock : 0, static_cast<int>(i));
}

}  // namespace dune
