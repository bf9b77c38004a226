#include "platform/ghost/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/runtime/Engine.h"

namespace dune {

void ReplayCamera::follow(ObjectHandle target) {
    SceneObject* cam = camera.get();
    if (!cam) return;
    if (!on_) {
        savedPosition_ = cam->position();
        savedRotation_ = cam->rotation();
    }
    target_ = target;
    on_ = true;
    placed_ = false;
}

void ReplayCamera::release() {
    if (!on_) return;
    on_ = false;
    if (SceneObject* cam = camera.get()) {
        cam->setPosition(savedPosition_);
        cam->setRotation(savedRotation_);
    }
}

void ReplayCamera::pointerDrag(Vec2 delta) {
    if (!on_) return;
    orbit = true;
    yaw += delta.x * dragDegrees;
    pitch = std::clamp(pitch + delta.y * dragDegrees, -10.f, 80.f);
}

void ReplayCamera::lateUpdate() {
    if (!on_) return;
    SceneObject* cam = camera.get();
    SceneObject* car = target_.get();
    if (!cam || !car) return;
    // Real time: the view turns and catches up at the same pace whatever the replay's speed.
    const float dt = engine().time().unscaledDeltaTime;
    const InputState& in = engine().input();
    const float turn = in.value(rightAction) - in.value(leftAction);
    const float tip = in.value(upAction) - in.value(downAction);
    if (turn != 0 || tip != 0) orbit = true;
    yaw += turn * turnRate * dt;
    pitch = std::clamp(pitch + tip * turnRate * dt, -10.f, 80.f);

    const Vec3 target = car->position() + Vec3(0, 1, 0);
    Vec3 wanted;
    if (orbit) {
        // About the car's heading, so the orbit turns with it.
        const Vec3 f = car->forward();
        const float heading = std::atan2(f.x, f.z) + glm::radians(yaw);
        const float p = glm::radians(pitch);
        wanted = target + Vec3(-std::sin(heading) * std::cos(p), std::sin(p), -std::cos(heading) * std::cos(p)) * distance;
    } else {
        // Behind the car's heading, which it follows a little late so turns read as turns.
        const Vec3 f = car->forward();
        const float heading = std::abs(f.x) + std::abs(f.z) > 1e-4f ? std::atan2(f.x, f.z) : chaseYaw_;
        chaseYaw_ = placed_ ? chaseYaw_ + std::remainder(heading - chaseYaw_, 2 * glm::pi<float>()) * std::min(1.f, damping * dt)
                            : heading;
        wanted = target - Vec3(std::sin(chaseYaw_), 0, std::cos(chaseYaw_)) * distance + Vec3(0, height, 0);
    }
    // The orbit glides to its new angle; the chase view stays at its distance.
    Vec3 eye = placed_ && orbit ? glm::mix(cam->position(), wanted, std::min(1.f, 12.f * dt)) : wanted;
    placed_ = true;
    cam->setPosition(eye);
    Vec3 look = target - eye;
    if (glm::length(look) > 1e-4f) cam->setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

}  // namespace dune
