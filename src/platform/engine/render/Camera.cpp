#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/object/SceneObject.h"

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
    aspect = std::max(0.01f, aspect);
    float fov = glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f));
    // A screen narrower than 4:3 (a tablet held upright) sees as wide as a 4:3 one does, and
    // more above and below, instead of losing the sides of the view.
    if (aspect < kWidestCut) fov = std::min(glm::radians(170.0f), 2 * std::atan(std::tan(fov / 2) * kWidestCut / aspect));
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

}  // namespace dune
