#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace dune {
namespace {
float yawOf(const Vec3& forward) { return std::atan2(forward.x, forward.z); }
float wrapPi(float a) { return std::remainder(a, 2 * glm::pi<float>()); }
constexpr float kLookLift = 1;       // how far above the car's origin the camera looks
constexpr float kFullLiftReach = 4;  // pulled in closer than this, it looks lower, down to the origin
constexpr float kSkin = 0.05f;       // kept between the camera's sphere and what it touched
}  // namespace

float ChaseCamera::clearReach(const SceneObject& car, const Vec3& from, const Vec3& to) const {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-4f) return length;
    RaycastHit hit;
    if (!PhysicsWorld::of(engine()).sphereCast(from, d, collisionRadius, length, hit, &car)) return length;
    return std::max(0.0f, hit.distance - kSkin);
}

// Swings in behind the car's heading at `distance`, eases to `height` above it and looks at
// it. Damping is per second of game time, so a paused game holds the view still.
void ChaseCamera::lateUpdate() {
    SceneObject* car = playerCar.get();
    if (!car) return;
    SceneObject& cam = gameObject();
    const float dt = engine().time().deltaTime;
    const Vec3 target = car->position();

    // Moved by something else (staging, another camera mode): carry on from where it is now.
    const bool movedElsewhere = reach_ < 0 || glm::distance(cam.position(), placedAt_) > 1e-3f;
    const float wantedYaw = yawOf(car->forward());
    if (movedElsewhere) {
        followY_ = cam.position().y;
        Vec3 camForward = cam.forward();
        yaw_ = std::abs(camForward.x) + std::abs(camForward.z) > 1e-4f ? yawOf(camForward) : wantedYaw;
    }
    const float wantedHeight = target.y + height;
    yaw_ += wrapPi(wantedYaw - yaw_) * std::min(1.0f, rotationDamping * dt);
    followY_ += (wantedHeight - followY_) * std::min(1.0f, heightDamping * dt);

    Vec3 wanted = target - Vec3(std::sin(yaw_), 0, std::cos(yaw_)) * distance;
    wanted.y = followY_;

    // A sphere from the car out to the wanted place: the camera stops in front of the first thing
    // it meets. In front of an obstacle it comes in at once; out again, it eases.
    const Vec3 out = wanted - target;
    const float full = glm::length(out);
    const float free = clearReach(*car, target, wanted);
    if (movedElsewhere || free < reach_)
        reach_ = free;
    else
        reach_ += (free - reach_) * std::min(1.0f, returnDamping * dt);
    reach_ = std::min(reach_, full);
    const Vec3 pos = full > 1e-4f ? target + out / full * reach_ : wanted;

    cam.setPosition(pos);
    placedAt_ = cam.position();
    // It looks a little above the car, and, pulled in close, at the car itself.
    const Vec3 look = target + Vec3(0, kLookLift * std::clamp(reach_ / kFullLiftReach, 0.0f, 1.0f), 0) - pos;
    if (glm::length(look) > 1e-3f) {
        const bool steep = std::abs(look.x) + std::abs(look.z) < 1e-3f;
        const Vec3 up = steep ? Vec3(std::sin(yaw_), 0, std::cos(yaw_)) : Vec3(0, 1, 0);
        cam.setRotation(glm::quatLookAtLH(glm::normalize(look), up));
    }
}

}  // namespace dune
