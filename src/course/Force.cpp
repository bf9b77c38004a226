/*
 * A press applies a force of 600 against the object's own forward axis, then turns gravity on;
 * without a RigidBody nothing happens.
 */
#include "course/Force.h"

#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/object/SceneObject.h"

namespace dune {

void Force::onMouseDown() {
    auto* body = gameObject().getComponent<RigidBody>();
    if (!body) return;
    body->addForce(-gameObject().forward() * kPush, ForceMode::Force);
    body->setUseGravity(true);
}

}  // namespace dune
