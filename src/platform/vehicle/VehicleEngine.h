#pragma once
// The car's engine: its torque over its speed range and its start-up. The gearbox turns road
// speed into engine speed (VehicleTransmission); this part says what torque that speed gives.
#include <vector>

namespace dune {

class VehicleEngine {
public:
    struct Settings {
        float idleRpm = 900, maxRpm = 7000;
        float maxEngineTorque = 420;     // N m at the peak of the curve
        std::vector<float> torqueCurve;  // 0..1 over idle..max rpm; empty: a typical petrol curve
        float startTime = 0.6f;          // seconds from the key to a running engine
    };

    // N m at `rpm`.
    static float torqueAt(const Settings& s, float rpm);

    // The start-up: begun by the key, it runs for startTime seconds of steps.
    void beginStart(const Settings& s) { startTimer_ = s.startTime; }
    // One step of `dt` seconds while starting; true once the engine runs.
    bool step(float dt) {
        startTimer_ -= dt;
        return startTimer_ <= 0;
    }

private:
    float startTimer_ = 0;
};

}  // namespace dune
