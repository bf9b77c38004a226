#include "platform/engine/input/BackKeyButton.h"

#include "platform/engine/object/World.h"

namespace dune {

// Button commands run in the input step, so the screens see the press in this frame's update.
void BackKeyButton::PRESS() { world().input().pressBack(); }

}  // namespace dune
