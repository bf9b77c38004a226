#include "course/VehicleRules.h"

#include "platform/engine/runtime/Engine.h"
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

// A button's place: on the canvas its anchors, pivot and anchored position (a place taken from
// a button anchored to the other side of the screen must bring its anchors along); off-canvas
// its local position.
struct CourseControlLayout::Place {
    bool onCanvas = false;
    Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, anchored{0};
    Vec3 local{0};
};

using Place = CourseControlLayout::Place;

namespace {

void show(const ObjectRef& button, bool visible) {
    if (SceneObject* o = button.get()) o->setActive(visible);
}

Place placeOf(SceneObject& o) {
    Place p;
    if (auto* rect = o.getComponent<RectTransform>()) {
        p.onCanvas = true;
        p.anchorMin = rect->anchorMin;
        p.anchorMax = rect->anchorMax;
        p.pivot = rect->pivot;
        p.anchored = rect->anchoredPosition;
    } else {
        p.local = o.localPosition();
    }
    return p;
}

void place(SceneObject& o, const Place& p) {
    auto* rect = o.getComponent<RectTransform>();
    if (rect && p.onCanvas) {
        rect->anchorMin = p.anchorMin;
        rect->anchorMax = p.anchorMax;
        rect->pivot = p.pivot;
        rect->anchoredPosition = p.anchored;
    } else if (rect) {
        rect->anchoredPosition = Vec2(p.local);
    } else {
        o.setLocalPosition(p.onCanvas ? Vec3(p.anchored, 0) : p.local);
    }
}

// A fixed position: the anchored position on the canvas (anchors kept), else the local one.
void placeAt(SceneObject& o, const Vec3& position) {
    if (auto* rect = o.getComponent<RectTransform>()) rect->anchoredPosition = Vec2(position);
    else o.setLocalPosition(position);
}

}  // namespace

void layOutCourseControls(VehicleController& car, CourseControlLayout& state) {
    SceneObject* brake = car.brakeButton.get();
    // The brake's default place: where the scene put it, noted the first time the layout sees
    // that button (before tilt mode can move it).
    if (brake && state.brakeButton != brake->handle()) {
        state.brakeButton = brake->handle();
        state.brakeDefault = std::make_shared<Place>(placeOf(*brake));
    }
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
        if (brake) place(*brake, *state.brakeDefault);
        if (SceneObject* handbrake = car.handbrakeButton.get()) placeAt(*handbrake, kHandbrakeTouchPosition);
    }
}

void installCourseVehicleRules(VehicleController& car) {
    car.speedRule = courseSpeedValue;
    car.layoutRule = [state = CourseControlLayout{}](VehicleController& c) mutable { layOutCourseControls(c, state); };
}

void installCourseVehicleRules(Engine& engine) {
    for (VehicleController* car : engine.findComponents<VehicleController>()) installCourseVehicleRules(*car);
}

}  // namespace dune
