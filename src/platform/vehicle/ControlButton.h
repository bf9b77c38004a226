#pragma once
// An on-screen pedal or steering button. While its object is active its input value moves toward
// 1 while pressed and toward 0 while released, at `sensitivity` per second of game time, on the
// physics steps (so a paused game leaves it where it is, and a car gets the same ramp on a 30 Hz
// screen as on a 144 Hz one); while hidden only other code changes it. Keyboard and
// gamepad press the same buttons: the button is held while the input action named in `action`
// is held (the app binds keys and pads to actions) and its car lets actions hold it.
#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/InputState.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/vehicle/DrivingStepOrder.h"

namespace dune {

class ControlButton : public Component, public PointerHoldTarget {
public:
    float input = 0;          // 0..1, read by the car controller
    float sensitivity = 5;    // units per second toward the target
    bool pressing = false;    // held by any source now (derived from the sources below)
    std::string action;       // the input action that holds this button ("" none)
    bool actionHolds = true;  // the action may hold it now (its car is in the driver's hands)

    // Several sources may hold the button at once; it is pressed while any of them holds it.
    enum class Source {
        Pointer = 0,
        Action = 1,
        Script = 2
    };
    void setHeld(Source source, bool held);
    bool isHeld(Source source) const { return (held_ >> static_cast<int>(source)) & 1u; }
    // The UI system holds the button while a pointer presses it.
    void setPointerHeld(bool held) override { setHeld(Source::Pointer, held); }
    bool heldNow() const override { return pressing; }
    void update() override;
    void fixedUpdate() override;
    int fixedStepOrder() const override { return drivingstep::kButtons; }
    void onDisable() override;
    template <class B>
    static void describe(B& b) {
        b.field("input", &ControlButton::input)
            .field("sensitivity", &ControlButton::sensitivity)
            .field("pressing", &ControlButton::pressing)
            .field("action", &ControlButton::action);
    }

private:
    void readAction();
    unsigned held_ = 0;
    InputState::HeldReader actionHeld_;
};

}  // namespace dune
