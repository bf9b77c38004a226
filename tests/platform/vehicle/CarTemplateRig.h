/*
 * Writes a scene file and a copy of the templates into a temporary folder, loads the scene through
 * the engine's own file loader and hands out the car's controller and buttons. A test makes a rig
 * for one car, checks that it loaded, then holds buttons and lets time run. The folder lasts as
 * long as the rig.
 */
#pragma once
// Loads one of the five car templates into a small test track: flat ground, a ramp ahead.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/RunFrames.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"

namespace dune::test {

// The game's speed factor of each car (its rule is the body speed times the factor).
inline constexpr float kSpeedFactor[] = {0, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};

struct CarTemplateRig {
    Engine engine;
    SceneObject* car = nullptr;
    VehicleController* controller = nullptr;
    ControlButton *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr, *handbrake = nullptr;
    std::filesystem::path root;

    // carNumber goes from 1 to 5 and picks both the template and the speed factor: 2 loads
    // car2.json and uses 3.0. Slot 0 of the factors only makes the numbers line up.
    explicit CarTemplateRig(int carNumber) {
        namespace fs = std::filesystem;
        // Process id and car number keep test processes that run side by side out of each other's
        // folders. Within one process, only one rig per car may be alive at a time.
        root = fs::temp_directory_path() / ("dunebolt-cars-" + std::to_string(::getpid()) + "-" + std::to_string(carNumber));
        fs::create_directories(root / "scenes");
        // With an error code the copy does not throw.
        std::error_code ec;
        // A copy, not a link: the loader refuses a link that leads out of the data folder.
        fs::copy(fs::path(DUNEBOLT_TEST_ASSETS) / "templates", root / "templates", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader reads it. The raw string is split in two to put the car
        // number into the include path.
        std::ofstream(root / "scenes" / "Track.json") << R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [3000, 1, 3000]}]},
          {"name": "Ramp", "position": [40, 0.9, 160], "rotation": [-14, 0, 0],
           "components": [{"type": "BoxCollider", "size": [10, 0.4, 14]}]},
          {"name": "Canvas", "children": [
            {"name": "Gas", "components": [{"type": "ControlButton"}]},
            {"name": "Brake", "components": [{"type": "ControlButton"}]},
            {"name": "Left", "components": [{"type": "ControlButton"}]},
            {"name": "Right", "components": [{"type": "ControlButton"}]},
            {"name": "Handbrake", "components": [{"type": "ControlButton"}]}]},
          {"include": "templates/cars/car)" + std::to_string(carNumber) +
                                                             R"(.json", "position": [0, 1, 0],
           "set": {"VehicleController": {"gasButton": "Canvas/Gas", "brakeButton": "Canvas/Brake", "leftButton": "Canvas/Left",
                                         "rightButton": "Canvas/Right", "handbrakeButton": "Canvas/Handbrake"}}}]})";
        engine.setSceneSource(std::make_shared<SceneFiles>(root));
        loaded = engine.loadSceneNow("Track");
        controller = engine.findComponent<VehicleController>();
        // Without a controller the car and button pointers stay null, so a test checks controller
        // before it uses them.
        if (!controller) return;
        // The game's speed rule for this car: body speed times the car's factor.
        const float k = kSpeedFactor[carNumber];
        // k is captured by value because the rule outlives this constructor. For car 1, a body
        // speed of 10 gives 25.
        controller->speedRule = [k](const Vec3& v) { return std::optional<float>(glm::length(v) * k); };
        car = controller->object();
        // The scene's set block gave the controller paths such as Canvas/Gas; button() turns each
        // into the component that a test can hold.
        gas = controller->button(controller->gasButton);
        brake = controller->button(controller->brakeButton);
        left = controller->button(controller->leftButton);
        right = controller->button(controller->rightButton);
        handbrake = controller->button(controller->handbrakeButton);
    }
    // The error code form of remove_all keeps a failed removal from throwing out of the
    // destructor.
    ~CarTemplateRig() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The initializer runs before the constructor's body, although it is written below it, so it
    // does not overwrite the result of loading.
    bool loaded = false;
    void run(float seconds) { runFor(engine, seconds); }
    // The test:: prefix is needed: without it the name would find this member and not the free
    // function.
    float runUntil(const std::function<bool()>& done, float limit) { return test::runUntil(engine, done, limit); }
    static void hold(ControlButton* b, bool on) { b->setHeld(ControlButton::Source::Pointer, on); }
};

}  // namespace dune::test
