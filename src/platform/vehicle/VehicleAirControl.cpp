/*
 * Sums steering, pitch, levelling and damping into one angular acceleration, so the car's mass
 * does not matter.
 */
#include "platform/vehicle/VehicleAirControl.h"

#include "platform/engine/physics/RigidBody.h"

namespace dune {

void VehicleAirControl::step(const Settings& s, RigidBody& rb, float steer, float pitchInput, const Vec3& up, const Vec3& right) {
    if (s.strength <= 0) return;
    const float airControl = s.strength;
    const Vec3 w = rb.angularVelocity();
    Vec3 accel = up * (steer * airControl) + right * (pitchInput * airControl * 0.5f);
    // Its length is the sine of the tilt: zero when upright, strongest at 90 degrees.
    const Vec3 level = glm::cross(up, Vec3(0, 1, 0));
    accel += level * (airControl * 2.0f);
    accel -= (w - up * glm::dot(w, up)) * (airControl * 0.6f);  // calm tumbling, keep spin about up
    rb.addTorque(accel, ForceMode::Acceleration);
}

}  // namespace dune
