/*
 * Steps a camera through its views by a count and places it for the current one. applyMode() does
 * the work of a change: it switches the chase component on or off and sets the camera's parent.
 * lateUpdate() then moves the camera each frame in the orbit and top views only. Writing
 * cameraChangeCount directly changes what lateUpdate() does but skips that setup, so call
 * applyMode() afterwards.
 */
#include "platform/vehicle/CameraSwitcher.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/vehicle/ChaseCamera.h"

namespace dune {
namespace {
constexpr int kModes = 5;

void lookAt(SceneObject& cam, const Vec3& target, const Vec3& up = Vec3(0, 1, 0)) {
    Vec3 d = target - cam.position();
    // With the camera practically on the target there is no direction to normalize, so the old
    // rotation stays.
    if (glm::length(d) > 1e-4f) cam.setRotation(glm::quatLookAtLH(glm::normalize(d), up));
}
}  // namespace

SceneObject* CameraSwitcher::camera() const {
    SceneObject* c = cameraObject.get();
    return c ? c : object();
}

int CameraSwitcher::mode() const { return cameraChangeCount >= 0 && cameraChangeCount < kModes ? cameraChangeCount : 0; }

void CameraSwitcher::ChangeCamera() {
    ++cameraChangeCount;
    if (cameraChangeCount >= kModes) cameraChangeCount = 0;
    applyMode();
}

void CameraSwitcher::update() {
    if (!action.empty() && engine().input().getButtonDown(action)) ChangeCamera();
}

void CameraSwitcher::applyMode() {
    SceneObject* cam = camera();
    if (!cam) return;
    ChaseCamera* chase = cam->getComponent<ChaseCamera>();
    // A chase component on the camera wins over one on this object.
    if (!chase) chase = gameObject().getComponent<ChaseCamera>();
    const int m = mode();
    if (chase) chase->setEnabled(m == kChase);
    SceneObject* car = target.get();
    switch (m) {
        case kHood:
        case kBumper:
            if (car) {
                cam->setParent(car, false);
                cam->setLocalPosition(m == kHood ? hoodOffset : bumperOffset);
                cam->setLocalRotation(Quat(1, 0, 0, 0));
            }
            break;
        case kOrbit:
            cam->setParent(nullptr, true);
            if (car) {
                Vec3 d = cam->position() - car->position();
                // Starts the orbit from the camera's present bearing, with x as sine and z as
                // cosine just as lateUpdate() uses them. A camera 8 units behind on z gives
                // atan2(0, -8), about 3.14, and so stays on that side.
                orbitAngle_ = std::atan2(d.x, d.z);
            }
            break;
        default:
            cam->setParent(nullptr, true);
            break;
    }
}

void CameraSwitcher::lateUpdate() {
    SceneObject* cam = camera();
    SceneObject* car = target.get();
    if (!cam || !car) return;
    const float dt = engine().time().deltaTime;
    const Vec3 t = car->position();
    switch (mode()) {
        case kOrbit:
            orbitAngle_ += orbitSpeed * dt;
            cam->setPosition(t + Vec3(std::sin(orbitAngle_) * orbitDistance, orbitHeight, std::cos(orbitAngle_) * orbitDistance));
            lookAt(*cam, t + Vec3(0, 1, 0));
            break;
        case kTop:
            cam->setPosition(t + Vec3(0, topHeight, 0));
            // The view is straight down, parallel to the default up vector, so the car's forward
            // direction serves as up instead.
            lookAt(*cam, t, car->forward());
            break;
        default:
            break;
    }
}

}  // namespace dune
