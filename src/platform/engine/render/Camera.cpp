#include "platform/engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/SceneObject.h"

namespace dune {

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = gameObject();
    Vec3 eye = o.position();
    // The game's frame is left-handed (x right, y up, z forward), and so is the view: the
    // camera's +x is the screen's right, its +z the depth into the screen.
    return glm::lookAtLH(eye, eye + o.forward(), o.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float n = std::max(0.01f, nearClip);
    float f = std::max(n + 0.1f, farClip);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f)), std::max(0.01f, aspect), n, f);
}

}  // namespace dune
