#include "platform/engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/SceneObject.h"

namespace dune {

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = gameObject();
    Vec3 eye = o.position();
    // The camera looks along its +z with +y up; the view matrix maps that onto GL's -z.
    return glm::lookAt(eye, eye + o.forward(), o.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float n = std::max(0.01f, nearClip);
    float f = std::max(n + 0.1f, farClip);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f)), std::max(0.01f, aspect), n, f);
}

}  // namespace dune
