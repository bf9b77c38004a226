#include "course/Hit.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

void Hit::onCollisionEnter(const Collision& contact) {
    if (glm::length(contact.relativeVelocity) > kBreakSpeed) DestroyIt();
}

void Hit::DestroyIt() {
    // Several contacts can arrive before the destroy takes effect at the end of the frame; the
    // object breaks into one broken copy, not one per contact.
    if (broken_ || gameObject().isDestroyed()) return;
    broken_ = true;
    if (SceneObject* broken = DestroyedObject.get())
        engine().spawn(*broken, gameObject().position(), gameObject().rotation());
    engine().destroy(&gameObject());
}

}  // namespace dune
