// What a car asks of the engine on every physics step, against its floors: its control buttons
// found by type on their objects, and the world poses of its wheels while the car moves.
#include <benchmark/benchmark.h>

#include <typeinfo>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/engine/ui/UiWidgets.h"
#include "platform/vehicle/ControlButton.h"

using namespace dune;

namespace {

// The car's five on-screen buttons (gas, brake, left, right, handbrake), each an interface
// object with the components a button carries, its control button last.
std::vector<SceneObject*> controlButtons(Engine& engine) {
    std::vector<SceneObject*> buttons;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = engine.createObject("Button" + std::to_string(i));
        o->addComponent<RectTransform>();
        o->addComponent<Image>();
        o->addComponent<Button>();
        o->addComponent<ControlButton>();
        buttons.push_back(o);
    }
    return buttons;
}

void BM_ControlButtonLookups(benchmark::State& state) {
    Engine engine;
    const std::vector<SceneObject*> buttons = controlButtons(engine);
    for (auto _ : state)
        for (SceneObject* o : buttons) benchmark::DoNotOptimize(o->getComponent<ControlButton>());
    state.SetItemsProcessed(state.iterations() * buttons.size());
}
BENCHMARK(BM_ControlButtonLookups);

// The floor: the same walk over each object's components, matching the exact class by its type
// identity alone, which a lookup by type cannot do with less.
void BM_ControlButtonLookupFloor(benchmark::State& state) {
    Engine engine;
    const std::vector<SceneObject*> buttons = controlButtons(engine);
    for (auto _ : state)
        for (SceneObject* o : buttons) {
            Component* found = nullptr;
            for (const auto& c : o->components())
                if (typeid(*c) == typeid(ControlButton)) {
                    found = c.get();
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(state.iterations() * buttons.size());
}
BENCHMARK(BM_ControlButtonLookupFloor);

// A car: chassis, body under it, four wheels under the body.
struct Car {
    Engine engine;
    SceneObject* chassis = engine.createObject("Car");
    SceneObject* body = engine.createObject("Body", chassis);
    std::vector<SceneObject*> wheels;
    Car() {
        body->setLocalPosition({0, 0.4f, 0});
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = engine.createObject("Wheel" + std::to_string(i), body);
            w->setLocalPosition({i % 2 ? 0.8f : -0.8f, -0.3f, i < 2 ? 1.3f : -1.2f});
            w->setLocalRotation(glm::angleAxis(0.1f * i, Vec3(1, 0, 0)));
            wheels.push_back(w);
        }
    }
};

// One physics step's worth: the simulation moves the car, then each wheel's world pose is read
// as the step's users read it (wheel models, contacts, cameras, the autopilot: four times).
void BM_WheelPosesAfterAStep(benchmark::State& state) {
    Car car;
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        car.chassis->setWorldPoseFromSimulation({t, 1, 2 * t}, glm::angleAxis(t, Vec3(0, 1, 0)));
        for (int reader = 0; reader < 4; ++reader)
            for (SceneObject* w : car.wheels) {
                benchmark::DoNotOptimize(w->worldMatrix());
                benchmark::DoNotOptimize(w->position());
                benchmark::DoNotOptimize(w->rotation());
            }
    }
}
BENCHMARK(BM_WheelPosesAfterAStep);

// The floor: the car moved the same way and each wheel's world matrix and rotation worked out
// once, straight from the local values.
void BM_WheelPosesFloor(benchmark::State& state) {
    Car car;
    auto local = [](const SceneObject& o) {
        return glm::scale(glm::translate(Mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()), o.localScale());
    };
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        car.chassis->setWorldPoseFromSimulation({t, 1, 2 * t}, glm::angleAxis(t, Vec3(0, 1, 0)));
        const Mat4 body = local(*car.chassis) * local(*car.body);
        const Quat bodyRotation = car.chassis->localRotation() * car.body->localRotation();
        for (SceneObject* w : car.wheels) {
            benchmark::DoNotOptimize(body * local(*w));
            benchmark::DoNotOptimize(bodyRotation * w->localRotation());
        }
    }
}
BENCHMARK(BM_WheelPosesFloor);

}  // namespace
