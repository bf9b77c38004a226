#include "platform/vehicle/ControlButton.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"

namespace dune {

void ControlButton::setHeld(Source source, bool held) {
    unsigned bit = 1u << static_cast<int>(source);
    held_ = held ? (held_ | bit) : (held_ & ~bit);
    pressing = held_ != 0;
}

// Game time: a paused game (speed 0) leaves the pedals where they are.
void ControlButton::update() {
    if (!action.empty()) setHeld(Source::Action, actionHolds && engine().input().getButton(action));
    float dt = engine().time().deltaTime;
    float target = pressing ? 1.0f : 0.0f;
    if (input < target)
        input = std::min(target, input + sensitivity * dt);
    else if (input > target)
        input = std::max(target, input - sensitivity * dt);
}

// Hidden, the button no longer counts as held by its action.
void ControlButton::onDisable() { setHeld(Source::Action, false); }

}  // namespace dune
