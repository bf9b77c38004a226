/*
 * Turns the tilt reading into steering button values, frame by frame. Enabling starts the sensor;
 * each update then steps the emulation and the sensor, and either ramps a button's input or, with
 * no sensor, hands over to touch steering and disables itself.
 */
#include "course/AccelerometerInput.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/ui/Toasts.h"
#include "platform/vehicle/ControlButton.h"
#include "state/CrossSceneState.h"

namespace dune {

namespace {
// Null for an empty reference or an object without a button; update() then skips that side.
ControlButton* buttonOn(const ObjectRef& ref) {
    SceneObject* o = ref.get();
    return o ? o->getComponent<ControlButton>() : nullptr;
}
}  // namespace

void AccelerometerInput::onEnable() { sensor_.begin(); }

// Tilt mode with nothing to tilt: the player is told, and the run goes on in touch mode (the
// car's layout shows the steering buttons again from its next pass).
void AccelerometerInput::steerWithButtons() {
    Toasts::of(engine()).show(sensor_.refused(engine().input()) ? kRefused : kNoSensor, 5.0f);
    SelectCarState::Tilt = false;
    SelectCarState::Touch = true;
    setEnabled(false);
}

void AccelerometerInput::update() {
    // The emulation goes first, so that the sensor step sees this frame's emulated tilt.
    emulation_.step(engine().input(), engine().time().unscaledDeltaTime);
    if (sensor_.step(engine().input(), engine().time().unscaledDeltaTime) == TiltSensor::State::Missing) {
        steerWithButtons();
        return;
    }
    const float x = sensor_.tilt(engine().input());
    const float dt = engine().time().deltaTime;
    ControlButton* r = buttonOn(right);
    ControlButton* l = buttonOn(left);
    if (x > kDeadZone) {
        if (r) {
            // At 1.5 a second, full lock takes about 0.67 s from zero; release at 3 a second takes
            // about 0.33 s.
            r->input += kRampRate * dt;
            if (r->input > 1) r->input = 1;
        }
    } else if (x < -kDeadZone) {
        if (l) {
            l->input += kRampRate * dt;
            if (l->input > 1) l->input = 1;
        }
    } else if (x > -kDeadZone && x < kDeadZone) {
        if (r) r->input -= kReleaseRate * dt;
        if (l) l->input -= kReleaseRate * dt;
        if (r && r->input < 0) r->input = 0;
        if (l && l->input < 0) l->input = 0;
        Log::debug("Test");
    }
}

}  // namespace dune
