#include "course/Hit.h"

#include "platform/engine/core/Engine.h"

namespace dune {

void Hit::onCollisionEnter(const Collision& contact) {
    if (glm::length(contact.relativeVelocity) > kBreakSpeed) DestroyIt();
}

void Hit::DestroyIt() {
    if (gameObject().isDestroyed()) return;  // already broken by an earlier contact this frame
    if (SceneObject* broken = DestroyedObject.get())
        engine().spawn(*broken, gameObject().position(), gameObject().rotation());
    engine().destroy(&gameObject());
}

}  // namespace dune
