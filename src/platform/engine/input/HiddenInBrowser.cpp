/*
 * Deactivates its own object on waking in Emscripten builds and leaves it alone in others.
 */
#include "platform/engine/input/HiddenInBrowser.h"

#include "platform/engine/object/SceneObject.h"

namespace dune {

bool HiddenInBrowser::browserBuild() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void HiddenInBrowser::awake() {
    if (browserBuild()) gameObject().setActive(false);
}

}  // namespace dune
