// Within a physics step the control buttons ramp first and the car steps with their new values,
// whichever of them the scene file lists first.
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

// Writes the same objects into two scene files in different order, then presses the gas and looks
// at the very first physics step that sees it. Later the ramp could have finished, and a car
// lagging one step behind would show the same value.
TEST(DrivingStepOrder, TheCarStepsWithTheButtonsValuesOfTheSameStepInEitherSceneOrder) {
    const std::string ground = R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [300, 1, 300]}]})";
    const std::string buttons = R"({"name": "Canvas", "children": [
        {"name": "Gas", "components": [{"type": "ControlButton"}]},
        {"name": "Brake", "components": [{"type": "ControlButton"}]},
        {"name": "Left", "components": [{"type": "ControlButton"}]},
        {"name": "Right", "components": [{"type": "ControlButton"}]},
        {"name": "Handbrake", "components": [{"type": "ControlButton"}]}]})";
    // The buttons are given as scene paths. In the second file the car comes before the Canvas, so
    // these paths must resolve whatever the order in the list.
    const std::string car = R"({"include": "templates/cars/car1.json", "position": [0, 1, 0],
        "set": {"VehicleController": {"gasButton": "Canvas/Gas", "brakeButton": "Canvas/Brake", "leftButton": "Canvas/Left",
                                      "rightButton": "Canvas/Right", "handbrakeButton": "Canvas/Handbrake"}}})";
    test::TempDir data;
    std::error_code ec;
    // A copy, not a link: the loader refuses a link that leads out of the data folder.
    std::filesystem::copy(std::filesystem::path(DUNEBOLT_TEST_ASSETS) / "templates", data / "templates", std::filesystem::copy_options::recursive, ec);
    data.write("scenes/ButtonsFirst.json", R"({"objects": [)" + ground + "," + buttons + "," + car + "]}");
    data.write("scenes/CarFirst.json", R"({"objects": [)" + car + "," + ground + "," + buttons + "]}");

    for (const char* scene : {"ButtonsFirst", "CarFirst"}) {
        SCOPED_TRACE(scene);
        Engine engine;
        engine.setSceneSource(std::make_shared<SceneFiles>(data.path()));
        ASSERT_TRUE(engine.loadSceneNow(scene));
        auto* controller = engine.findComponent<VehicleController>();
        ASSERT_NE(controller, nullptr);
        // Turns the controller's stored reference into the button component itself.
        ControlButton* gas = controller->button(controller->gasButton);
        ASSERT_NE(gas, nullptr);
        // A frame exactly as long as the fixed step keeps frames and physics steps in line, one
        // for one.
        const float step = engine.time().fixedDeltaTime;
        engine.frame(step);
        gas->setHeld(ControlButton::Source::Script, true);
        engine.frame(step);  // one physics step
        EXPECT_GT(gas->input, 0.0f);
        // Exact equality is intended. A car stepping before the buttons would still hold the
        // previous throttle of 0 while gas->input is already above 0.
        EXPECT_EQ(controller->driverInput().throttle, gas->input) << "the car got the gas of this step, not of the one before";
    }
}

}  // namespace
