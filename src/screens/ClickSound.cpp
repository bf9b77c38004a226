/*
 * Spawns a copy of the click template at the screen component's pose, or nothing if the reference
 * yields no object.
 */
#include "screens/ClickSound.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

void playClickSound(const Component& screen, const TemplateRef& clickTemplate) {
    SceneObject* original = clickTemplate.get();
    if (!original) return;
    const SceneObject& self = screen.gameObject();
    screen.engine().spawn(*original, self.position(), self.rotation());
}

}  // namespace dune
