/*
 * Nudges the body's spin about its up axis toward the rate the steering angle and speed imply.
 */
#include "platform/vehicle/VehicleYawDamping.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/RigidBody.h"

namespace dune {

void VehicleYawDamping::step(const Settings& s, RigidBody& rb, float fwd, const Vec3& up, float steerRadians, float strength,
                             float wheelbase, float dt) {
    if (s.rate <= 0 || strength <= 0) return;
    const float wanted = fwd * std::tan(steerRadians) / wheelbase;
    const float now = glm::dot(rb.angularVelocity(), up);
    // Capped at 1 so a long step cannot overshoot; rate 5 at full strength over 0.02 s gives 0.1.
    const float pull = std::min(1.0f, s.rate * strength * dt);  // of the difference, this step
    rb.addTorque(up * ((wanted - now) * pull), ForceMode::VelocityChange);
}

}  // namespace dune
