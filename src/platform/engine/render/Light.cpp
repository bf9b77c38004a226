/*
 * Derives the light's direction afresh from its object's orientation on each call.
 */
#include "platform/engine/render/Light.h"

#include "platform/engine/object/SceneObject.h"

namespace dune {

Vec3 Light::direction() const { return glm::normalize(gameObject().forward()); }

}  // namespace dune
