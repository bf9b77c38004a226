#pragma once
// An on-screen pedal or steering button. While its object is active its input value moves toward
// 1 while pressed and toward 0 while released, at `sensitivity` per second of game time (so a
// paused game leaves it where it is); while hidden only other code changes it. Keyboard and
// gamepad press the same buttons (the driven car holds them as the Keyboard source).
#include "platform/engine/core/Component.h"
#include "platform/engine/ui/PointerHoldTarget.h"

namespace dune {

class ControlButton : public Component, public PointerHoldTarget {
public:
    float input = 0;          // 0..1, read by the car controller
    float sensitivity = 5;    // units per second toward the target
    bool pressing = false;    // held by any source now (derived from the sources below)

    // Several sources may hold the button at once; it is pressed while any of them holds it.
    enum class Source { Pointer = 0, Keyboard = 1, Script = 2 };
    void setHeld(Source source, bool held);
    bool isHeld(Source source) const { return (held_ >> static_cast<int>(source)) & 1u; }
    // The UI system holds the button while a pointer presses it.
    void setPointerHeld(bool held) override { setHeld(Source::Pointer, held); }
    void update() override;
    template <class B>
    static void describe(B& b) {
        b.field("input", &ControlButton::input).field("sensitivity", &ControlButton::sensitivity).field("pressing", &ControlButton::pressing);
    }

private:
    unsigned held_ = 0;
};

}  // namespace dune
