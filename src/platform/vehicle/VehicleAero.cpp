/*
 * Applies air forces that grow with the square of speed.
 */
#include "platform/vehicle/VehicleAero.h"

#include "platform/engine/physics/RigidBody.h"

namespace dune {

void VehicleAero::step(const Settings& s, RigidBody& rb, const Vec3& velocity, const Vec3& up, bool onWheels) {
    const float v2 = glm::dot(velocity, velocity);
    // A velocity near zero has no direction to normalize, so drag needs over 0.01 m/s.
    if (v2 > 1e-4f) rb.addForce(-glm::normalize(velocity) * s.drag * v2);
    if (onWheels) rb.addForce(-up * s.downforce * v2);
}

}  // namespace dune
