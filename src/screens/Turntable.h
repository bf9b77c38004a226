#pragma once
// Turns its object slowly about the vertical axis: the garage's display platform.
#include "platform/engine/object/Component.h"

namespace dune {

class Turntable : public Component {
public:
    float degreesPerSecond = 20;
    void update() override;
    template <class B>
    static void describe(B& b) {
        b.field("degreesPerSecond", &Turntable::degreesPerSecond);
    }
};

}  // namespace dune
