#pragma once
// A thrower: each press of the "Fire1" button launches a copy of the ball along its facing.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class Throw : public Component {
public:
    TemplateRef ball;
    float throwPower = 10;
    static constexpr const char* kFireButton = "Fire1";
    void update() override;
    template <class B>
    static void describe(B& b) {
        b.field("ball", &Throw::ball).field("throwPower", &Throw::throwPower);
    }
};

}  // namespace dune
