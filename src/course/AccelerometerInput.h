#pragma once
// Tilt steering: the device's sideways acceleration, from the level position held when the run
// started, drives the right and left steering buttons' input values (the buttons themselves
// are hidden in tilt mode). Stored disabled on the player's car; the Play command enables it in
// tilt mode. On a desktop without a motion sensor the steering keys or a stick tilt an emulated
// device first (TiltEmulation). Where there is no sensor to tilt (or its permission was
// refused) the player is told so and steers with the buttons (TiltSensor).
#include "course/TiltEmulation.h"
#include "course/TiltSensor.h"
#include "platform/engine/object/Component.h"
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

    static constexpr const char* kNoSensor = "No motion sensor here: steer with the buttons.";
    static constexpr const char* kRefused = "Motion sensor not allowed: steer with the buttons.";

    void onEnable() override;
    void update() override;
    TiltSensor& sensor() { return sensor_; }

    template <class B>
    static void describe(B& b) {
        b.field("gas", &AccelerometerInput::gas)
            .field("brake", &AccelerometerInput::brake)
            .field("right", &AccelerometerInput::right)
            .field("left", &AccelerometerInput::left);
    }

private:
    void steerWithButtons();
    TiltEmulation emulation_;
    TiltSensor sensor_;
};

}  // namespace dune
