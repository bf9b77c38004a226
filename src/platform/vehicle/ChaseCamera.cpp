#include "platform/vehicle/ChaseCamera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/Engine.h"

namespace dune {
namespace {
float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z); }
float wrapPi(float a) { return std::remainder(a, 2 * glm::pi<float>()); }
}  // namespace

// Swings in behind the car's heading at `distance`, eases to `height` above it and looks at
// it. Damping is per second of game time, so a paused game holds the view still.
void ChaseCamera::lateUpdate() {
    SceneObject* car = playerCar.get();
    if (!car) return;
    SceneObject& cam = gameObject();
    const float dt = engine().time().deltaTime;
    const Vec3 target = car->position();

    const float wantedYaw = yawOf(car->forward());
    const float wantedHeight = target.y + height;
    Vec3 camForward = cam.forward();
    float yaw = std::abs(camForward.x) + std::abs(camForward.z) > 1e-4f ? yawOf(camForward) : wantedYaw;
    yaw += wrapPi(wantedYaw - yaw) * std::min(1.0f, rotationDamping * dt);
    float y = cam.position().y;
    y += (wantedHeight - y) * std::min(1.0f, heightDamping * dt);

    Vec3 pos = target - Vec3(std::sin(yaw), 0, std::cos(yaw)) * distance;
    pos.y = y;
    cam.setPosition(pos);
    Vec3 look = target + Vec3(0, 1, 0) - pos;
    if (glm::length(look) > 1e-4f) cam.setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

}  // namespace dune
