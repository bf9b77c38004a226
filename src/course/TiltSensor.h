#pragma once
// What tilt steering reads of the device: its sideways tilt measured from the level position
// the player held when the run started (a motion sensor's first reading of the run), and
// whether there is a sensor to read at all. On a phone or in a browser without a motion sensor,
// or where the player refused the motion permission, tilt steering would leave the car with no
// steering: the sensor then reports Missing, at once when refused, else when no reading came
// within a grace period. Where a keyboard tilts an emulated device, or a script sets the
// acceleration, the reading is taken as it is.
#include "platform/engine/base/Types.h"

namespace dune {

class InputState;

class TiltSensor {
public:
    enum class State {
        Waiting,
        Reading,
        Missing
    };
    static constexpr float kGraceSeconds = 2;

    bool touchPlatform;  // no keyboard: nothing but a sensor can tilt the device

    TiltSensor();
    // A run starts: the next reading is the level position.
    void begin();
    // One frame of `realDt` seconds.
    State step(const InputState& in, float realDt);
    // The sideways tilt (g) from the level position.
    float tilt(const InputState& in) const;
    bool refused(const InputState& in) const;

private:
    float waited_ = 0;
    float level_ = 0;
    bool levelTaken_ = false;
};

}  // namespace dune
