/*
 * Gives a test an engine with one drivable car and the helpers to advance time and read the
 * result. load() registers a scene builder and loads it at once; the builder creates the objects
 * and stores pointers to them in the struct. Until then those pointers are null, so load() comes
 * before run(), body() or heading().
 */
#pragma once
// A small driving world for the car tests: flat ground, a car with its five buttons.
#include <functional>
#include <memory>

#include "support/RunFrames.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"

namespace dune::test {

struct DrivingWorld {
    Engine engine;
    std::shared_ptr<SceneBuilders> scenes = std::make_shared<SceneBuilders>();
    // These point at objects of the loaded scene and do not own them. Each load of "Drive" sets
    // them anew, so copies a test made earlier are stale after a reload.
    SceneObject* car = nullptr;
    VehicleController* controller = nullptr;
    ControlButton *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr, *handbrake = nullptr;

    // `extra` adds more to the scene; the car stands at `at` facing +z.
    void load(Vec3 at = {0, 1.2f, 0}, std::function<void(Engine&)> extra = {}) {
        // The builder captures this and runs again on every reload, so the world must stay at the
        // same address after load().
        scenes->add("Drive", [this, at, extra](Engine& e) {
            SceneObject* ground = e.createObject("Ground");
            // Centred half a unit down with a height of 1, the ground has its top exactly at y =
            // 0.
            ground->setPosition({0, -0.5f, 0});
            ground->addComponent<BoxCollider>()->size = {2000, 1, 2000};
            SceneObject* ui = e.createObject("Canvas");
            auto makeButton = [&](const char* name) {
                SceneObject* o = e.createObject(name, ui);
                return o->addComponent<ControlButton>();
            };
            gas = makeButton("Gas");
            brake = makeButton("Brake");
            left = makeButton("Left");
            right = makeButton("Right");
            handbrake = makeButton("Handbrake");
            car = e.createObject("Car");
            car->setPosition(at);
            car->addComponent<RigidBody>();
            car->addComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
            controller = car->addComponent<VehicleController>();
            controller->gasButton = gas->object();
            controller->brakeButton = brake->object();
            controller->leftButton = left->object();
            controller->rightButton = right->object();
            controller->handbrakeButton = handbrake->object();
            // Called last, so the added code can already use the car, the controller and the
            // buttons.
            if (extra) extra(e);
        });
        engine.setSceneSource(scenes);
        engine.loadSceneNow("Drive");
    }
    void run(float seconds) { runFor(engine, seconds); }
    // Runs until `done` holds or `limit` seconds pass; returns the seconds taken.
    float runUntil(const std::function<bool()>& done, float limit) { return test::runUntil(engine, done, limit); }
    RigidBody& body() { return *car->getComponent<RigidBody>(); }
    // Degrees from +z toward +x: facing +z gives 0, facing +x gives 90, and a left turn is
    // negative.
    float heading() const { return glm::degrees(std::atan2(car->forward().x, car->forward().z)); }
};

}  // namespace dune::test
