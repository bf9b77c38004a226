#pragma once
// The car's anti-roll bars: one joins the two wheels of each axle (mirrored across the car's
// middle) and pushes the more compressed side up and the other down.
#include <utility>
#include <vector>

#include "platform/engine/base/Types.h"
#include "platform/vehicle/WheelSettings.h"

class btRaycastVehicle;

namespace dune {

class VehicleAntiRollBar {
public:
    struct Settings {
        float stiffness = 8000;  // N at a full difference of the two sides' travel
    };
    // Finds the axles among the wheels.
    void build(const std::vector<WheelSettings>& wheels);
    // The pushes of all bars reach the body as one force and one torque.
    void step(const Settings& s, btRaycastVehicle& rig, const Vec3& up) const;

private:
    std::vector<std::pair<int, int>> axles_;
};

}  // namespace dune
