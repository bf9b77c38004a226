#include "course/VehicleRules.h"

#include <map>

#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/CrossSceneState.h"

namespace dune {

std::optional<float> courseSpeedValue(const Vec3& bodyVelocity) {
    static const float factors[] = {0, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};
    std::optional<float> value;
    const float speed = glm::length(bodyVelocity);
    for (int n = 1; n <= 5; ++n)
        if (SelectCarState::carPlay(n)) value = speed * factors[n];
    return value;
}

namespace {

void show(const ObjectRef& button, bool visible) {
    if (SceneObject* o = button.get()) o->setActive(visible);
}

// A button's place: its anchored position on the canvas, or its local position off-canvas.
Vec3 placeOf(SceneObject& o) {
    if (auto* rect = o.getComponent<RectTransform>()) return {rect->anchoredPosition, 0};
    return o.localPosition();
}
void place(SceneObject& o, const Vec3& p) {
    if (auto* rect = o.getComponent<RectTransform>()) rect->anchoredPosition = Vec2(p);
    else o.setLocalPosition(p);
}

// The brake button's default place: where the scene put it, noted the first time the layout
// sees that button (before tilt mode can move it).
std::map<std::pair<uint32_t, uint32_t>, Vec3> brakeDefaults;

Vec3 brakeDefaultPlace(SceneObject& brake) {
    auto& defaults = brakeDefaults;
    auto key = std::make_pair(brake.handle().bits().index, brake.handle().bits().generation);
    auto it = defaults.find(key);
    if (it == defaults.end()) it = defaults.emplace(key, placeOf(brake)).first;
    return it->second;
}

}  // namespace

void layOutCourseControls(VehicleController& car) {
    SceneObject* brake = car.brakeButton.get();
    if (brake) brakeDefaultPlace(*brake);
    if (SelectCarState::Tilt) {
        show(car.gasButton, true);
        show(car.brakeButton, true);
        show(car.leftButton, false);
        show(car.rightButton, false);
        show(car.handbrakeButton, false);
        if (brake)
            if (SceneObject* left = car.leftButton.get()) place(*brake, placeOf(*left));
    }
    if (SelectCarState::Touch) {
        show(car.gasButton, true);
        show(car.leftButton, true);
        show(car.rightButton, true);
        show(car.handbrakeButton, true);
        show(car.brakeButton, true);
        if (brake) place(*brake, brakeDefaultPlace(*brake));
        if (SceneObject* handbrake = car.handbrakeButton.get()) place(*handbrake, kHandbrakeTouchPosition);
    }
}

void installCourseVehicleRules() {
    brakeDefaults.clear();  // a new course: its buttons are new objects
    VehicleController::setSpeedRule(courseSpeedValue);
    VehicleController::setLayoutRule(layOutCourseControls);
}

}  // namespace dune
