/*
 * On each fire-button press, spawns a copy of the ball at the thrower's position and rotation,
 * then launches it.
 */
#include "course/Throw.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/RigidBody.h"

namespace dune {

void Throw::update() {
    if (!engine().input().getButtonDown(kFireButton)) return;
    SceneObject* original = ball.get();
    if (!original) return;
    SceneObject* copy = engine().spawn(*original, gameObject().position(), gameObject().rotation());
    if (!copy) return;
    // A copy without a RigidBody stays in the scene unlaunched.
    if (auto* body = copy->getComponent<RigidBody>()) body->setVelocity(gameObject().forward() * throwPower);
}

}  // namespace dune
