#pragma once
// Lets a key press an on-screen button: when the named action goes down, the Button on this
// object is clicked as a tap at its centre would click it, so only while it is shown, enabled,
// interactable and not covered by something else on the screen. One press presses one
// button: actions are tried in the order they were declared, buttons in scene order, and the
// press that pressed a button is used up, so the screen's own handling of that key (the back
// key) does not see it as well.
#include <string>
#include <string_view>

#include "platform/engine/object/Component.h"

namespace dune {

class UiSystem;

class ActionButton : public Component {
public:
    std::string action;  // the action that presses this button

    // Whether a tap at the button's centre would click it now (`ui` null: no screen check).
    bool pressable(UiSystem* ui) const;
    // The input step: the press of this frame, if any, reaches its button.
    static void pressFor(World& engine, UiSystem* ui);
    // Presses the first pressable button of `action` now, between frames or inside one, as
    // its key would; false when none is pressable.
    static bool pressNow(World& engine, UiSystem* ui, std::string_view action);

    template <class B>
    static void describe(B& b) {
        b.field("action", &ActionButton::action);
    }
};

}  // namespace dune
