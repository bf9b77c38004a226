#pragma once
// A close button that presses the device's back key: a panel that closes on the back key gets
// a ✕ a finger can reach, and whatever the screen does with the back key (which panel it
// raises first) is what the ✕ does. Bind the object's Button to its PRESS command.
#include "platform/engine/object/Component.h"

namespace dune {

class BackKeyButton : public Component {
public:
    void PRESS();

    template <class B>
    static void describe(B& b) {
        b.command("PRESS", &BackKeyButton::PRESS);
    }
};

}  // namespace dune
