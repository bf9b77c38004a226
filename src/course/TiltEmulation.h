#pragma once
// Tilt steering on a desktop: where a player's keyboard or gamepad is read and the device has
// no motion sensor, the steering actions (left / right keys, a stick's travel) turn an emulated
// device, and its tilt becomes the device acceleration that tilt steering reads. The emulated
// device turns no faster than a hand turns a phone. Elsewhere (a phone, a headless run, the QA
// console's tilt) the acceleration is left as it is.
#include "platform/engine/base/Types.h"

namespace dune {

class InputState;

class TiltEmulation {
public:
    // A flick of the wrist: a key tilts the device past the dead zone at once and lays it level
    // as soon as the key is up, so a tap of a key is a tilt of about the same length.
    float rate = 8.0f;  // g per second the emulated tilt may change
    float full = 0.5f;  // g of tilt at full steering (about 30 degrees)

    // One frame of `realDt` seconds.
    void step(InputState& in, float realDt);
    float tilt() const { return tilt_; }

private:
    float tilt_ = 0;
};

}  // namespace dune
