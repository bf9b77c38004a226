/*
 * Turns objects at a constant rate about their own axes.
 */
#include "course/Rotators.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

template <int X, int Y, int Z>
void LocalRotator<X, Y, Z>::update() {
    const float dt = engine().time().deltaTime;
    if (dt == 0) return;
    SceneObject& o = gameObject();
    // Multiplying on the right turns in the object's own frame; 100 deg/s over 0.02 s is 2
    // degrees.
    o.setLocalRotation(o.localRotation() * quatFromEulerDegrees(rate() * dt));
}

template class LocalRotator<-20, 0, 0>;
template class LocalRotator<0, 0, -20>;
template class LocalRotator<0, 0, 100>;

}  // namespace dune
