/*
 * Turns sideways tilt into gradual steering: each update steps the emulated tilt, reads the
 * acceleration, then ramps or releases the input of the two steering buttons.
 */
#include "course/AccelerometerInput.h"

#include <cstdio>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/Gui.h"
#include "platform/vehicle/ControlButton.h"

namespace dune {

namespace {
// Null for an unset reference as well as for an object without a ControlButton, so callers need
// one check.
ControlButton* buttonOn(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o ? o->getComponent<ControlButton>() : nullptr;
}
}  // namespace

// Seven significant digits at most, so 32 characters are enough.
std::string formatGeneral(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
    return text;
}

void AccelerometerInput::update() {
    // Must run before the acceleration is read. It uses unscaled time, while the ramps below
    // follow game time and stop when that is paused.
    emulation_.step(engine().input(), engine().time().unscaledDeltaTime);
    const float x = engine().input().acceleration().x;
    const float dt = engine().time().deltaTime;
    ControlButton* r = buttonOn(right);
    ControlButton* l = buttonOn(left);
    if (x > kDeadZone) {
        if (r) {
            // A full ramp takes about 0.67 s (1 / 1.5). The left input is not lowered here; it
            // falls only inside the dead zone.
            r->input += kRampRate * dt;
            if (r->input > 1) r->input = 1;
        }
    } else if (x < -kDeadZone) {
        if (l) {
            l->input += kRampRate * dt;
            if (l->input > 1) l->input = 1;
        }
    } else if (x > -kDeadZone && x < kDeadZone) {
        // Release is twice as fast as the ramp, about 0.33 s from full, and is clamped at zero
        // below.
        if (r) r->input -= kReleaseRate * dt;
        if (l) l->input -= kReleaseRate * dt;
        if (r && r->input < 0) r->input = 0;
        if (l && l->input < 0) l->input = 0;
        Log::debug("Test");
    }
}

void AccelerometerInput::onGUI() {
    // The debug read-out of the tilt, at x 300, y 5, 30 x 30 pixels.
    gui::label(Vec4(300, 5, 30, 30), formatGeneral(engine().input().acceleration().x));
}

}  // namespace dune
