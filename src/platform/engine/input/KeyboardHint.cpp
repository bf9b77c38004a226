/*
 * Compares the platform fixed at compile time with onKeyboard on waking; a mismatch deactivates
 * the object, nothing reactivates it.
 */
#include "platform/engine/input/KeyboardHint.h"

#include "platform/engine/object/SceneObject.h"

namespace dune {

bool KeyboardHint::keyboardPlatform() {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    return false;
#else
    return true;
#endif
}

void KeyboardHint::awake() {
    if (keyboardPlatform() != onKeyboard) gameObject().setActive(false);
}

}  // namespace dune
