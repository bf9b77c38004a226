/*
 * Reports whether device tilt can steer, and measures it from the run's first sensor reading.
 * After begin(), step() must run before tilt(), because step() takes the level that tilt()
 * subtracts.
 */
#include "course/TiltSensor.h"

#include "platform/engine/object/InputState.h"
#include "platform/engine/input/KeyboardHint.h"

namespace dune {

TiltSensor::TiltSensor() : touchPlatform(!KeyboardHint::keyboardPlatform()) {}

void TiltSensor::begin() {
    waited_ = 0;
    level_ = 0;
    levelTaken_ = false;
}

bool TiltSensor::refused(const InputState& in) const { return touchPlatform && in.motionRefused(); }

TiltSensor::State TiltSensor::step(const InputState& in, float realDt) {
    if (refused(in)) return State::Missing;
    if (in.hasAccelerometer()) {
        if (!levelTaken_) {
            level_ = in.acceleration().x;
            levelTaken_ = true;
        }
        return State::Reading;
    }
    if (!touchPlatform) return State::Reading;
    // Only begin() clears the wait, so frames without a sensor add up: four of 0.5 s reach
    // Missing.
    waited_ += realDt;
    return waited_ >= kGraceSeconds ? State::Missing : State::Waiting;
}

float TiltSensor::tilt(const InputState& in) const { return in.acceleration().x - (levelTaken_ ? level_ : 0); }

}  // namespace dune
