/*
 * Eases a stored tilt toward the steering input and writes it as a gravity-like acceleration of
 * length one.
 */
#include "course/TiltEmulation.h"

#include <algorithm>
#include <cmath>

#include "state/GameActions.h"

namespace dune {

void TiltEmulation::step(InputState& in, float realDt) {
    if (!in.hasPlayerDevices() || in.hasAccelerometer()) return;
    const float target = (in.value(actions::kRight) - in.value(actions::kLeft)) * full;
    const float step = rate * std::max(0.0f, realDt);
    // At 2.5 g per second, a 0.02 s frame moves the tilt at most 0.05, so full steering of 0.7
    // takes 14 frames.
    tilt_ += std::clamp(target - tilt_, -step, step);
    in.setAcceleration({tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))});
}

}  // namespace dune
