#pragma once
// The game's two rules for the car controller, plugged in when a course starts:
// - speed value: |body velocity| x the chosen car's factor (the highest-numbered set car flag
//   wins); with no car chosen the value is left as it was;
// - control layout by mode: tilt shows only gas and brake (brake where the left steering
//   button was); touch shows all five, brake at its default place, handbrake out of view.
#include <memory>
#include <optional>

#include "platform/engine/object/Handles.h"
#include "platform/engine/base/Types.h"

namespace dune {

class Engine;
class VehicleController;

std::optional<float> courseSpeedValue(const Vec3& bodyVelocity);

// What one car's layout remembers: the brake button's default place.
struct CourseControlLayout {
    struct Place;
    ObjectHandle brakeButton;
    std::shared_ptr<const Place> brakeDefault;
};
void layOutCourseControls(VehicleController& car, CourseControlLayout& state);

// Plugs both rules into one car, or into every car of the scene (when a course starts).
void installCourseVehicleRules(VehicleController& car);
void installCourseVehicleRules(Engine& engine);

// The handbrake's place in touch mode (canvas units), out of view.
inline const Vec3 kHandbrakeTouchPosition{-800, 110, 0};

}  // namespace dune
