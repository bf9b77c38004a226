#pragma once
// Tilt steering: the device's sideways acceleration drives the right and left steering buttons'
// input values (the buttons themselves are hidden in tilt mode). Stored disabled on the player's
// car; the Play command enables it in tilt mode. On a desktop without a motion sensor the
// steering keys or a stick tilt an emulated device first (TiltEmulation).
#include "course/TiltEmulation.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class AccelerometerInput : public Component {
public:
    ObjectRef gas;    // not used here
    ObjectRef brake;  // not used here
    ObjectRef right;  // carries the right steering ControlButton
    ObjectRef left;   // carries the left steering ControlButton

    static constexpr float kDeadZone = 0.15f;
    static constexpr float kRampRate = 1.5f;
    static constexpr float kReleaseRate = 3.0f;

    void update() override;
    void onGUI() override;

    template <class B>
    static void describe(B& b) {
        b.field("gas", &AccelerometerInput::gas)
            .field("brake", &AccelerometerInput::brake)
            .field("right", &AccelerometerInput::right)
            .field("left", &AccelerometerInput::left);
    }

private:
    TiltEmulation emulation_;
};

// The tilt read-out's text: the number in the general numeric format ("0.5", "-0.15", "1E-05").
std::string formatGeneral(float value);

}  // namespace dune
