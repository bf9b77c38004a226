#pragma once
// Marks a line of key hints: it is shown only where the game is played with a keyboard (the
// desktop build); on phones and tablets its object hides itself when it wakes.
#include "platform/engine/core/Component.h"

namespace dune {

class KeyboardHint : public Component {
public:
    // Whether this build is played with a keyboard.
    static bool keyboardPlatform();
    void awake() override;
    template <class B>
    static void describe(B&) {}
};

}  // namespace dune
