#include "platform/engine/input/BackKeyButton.h"

#include "platform/engine/runtime/Engine.h"

namespace dune {

// Button commands run in the input step, so the screens see the press in this frame's update.
void BackKeyButton::PRESS() { engine().input().pressBack(); }

}  // namespace dune
