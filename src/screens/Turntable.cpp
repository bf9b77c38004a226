/*
 * Adds a small yaw per frame from unscaled time, so changing the time scale leaves the speed
 * alone.
 */
#include "screens/Turntable.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

void Turntable::update() {
    const float step = glm::radians(degreesPerSecond * engine().time().unscaledDeltaTime);
    SceneObject& o = gameObject();
    // Multiplying on the left turns about the parent's Y axis, even if the object itself is
    // tilted.
    o.setLocalRotation(glm::angleAxis(step, Vec3(0, 1, 0)) * o.localRotation());
}

}  // namespace dune
