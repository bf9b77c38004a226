#pragma once
// Marks a line of key hints: it is shown only where the game is played with a keyboard (the
// desktop build); on phones and tablets its object hides itself when it wakes. With
// `onKeyboard` false it is the other way round: a touch hint ("swipe") that a desktop hides.
#include "platform/engine/object/Component.h"

namespace dune {

class KeyboardHint : public Component {
public:
    // Whether this build is played with a keyboard.
    static bool keyboardPlatform();
    bool onKeyboard = true;  // shown with a keyboard (true) or only without one (false)
    void awake() override;
    template <class B>
    static void describe(B& b) {
        b.field("onKeyboard", &KeyboardHint::onKeyboard);
    }
};

}  // namespace dune
