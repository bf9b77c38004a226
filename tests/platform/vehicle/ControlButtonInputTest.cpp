// The car driven by its on-screen buttons: the one component between the buttons and the car.
#include <gtest/gtest.h>

#include "platform/vehicle/ControlButtonInput.h"
#include "platform/vehicle/VehicleTestRig.h"

using namespace dune;
using dune::test::DrivingWorld;

namespace {

using Buttons = std::vector<ControlButton*>;

// A driving world whose car also carries the ControlButtonInput, so tests act on the buttons and
// read what reaches the controller.
struct ButtonDriven : DrivingWorld {
    ButtonDriven() {
        // load() calls this after it has created the car, so the car pointer is already set when
        // the component is added.
        load({0, 1.2f, 0}, [this](Engine&) { car->addComponent<ControlButtonInput>(); });
    }
    // Sets all five buttons on every call: those in the list are held, the rest are let go. An
    // empty list therefore releases everything.
    void press(const Buttons& held) {
        for (ControlButton* b : {gas, brake, left, right, handbrake})
            b->setHeld(ControlButton::Source::Pointer, std::find(held.begin(), held.end(), b) != held.end());
        run(0.5f);  // the buttons ramp to their values
    }
};

TEST(ControlButtonInput, FeedsPedalsAndRightMinusLeftToTheCar) {
    struct Case {
        const char* held;
        // Takes the world as an argument because the button pointers exist only once a world is
        // loaded, and each case builds its own.
        std::function<Buttons(ButtonDriven&)> buttons;
        VehicleController::DriverInput expected;
    };
    // The expected values are throttle, brake, steer and handbrake. Steer is right minus left:
    // right alone gives 1, left alone -1, and both together 1 - 1 = 0.
    const Case cases[] = {
        {"gas", [](ButtonDriven& w) { return Buttons{w.gas}; }, {1, 0, 0, 0}},
        {"brake", [](ButtonDriven& w) { return Buttons{w.brake}; }, {0, 1, 0, 0}},
        {"right", [](ButtonDriven& w) { return Buttons{w.right}; }, {0, 0, 1, 0}},
        {"left", [](ButtonDriven& w) { return Buttons{w.left}; }, {0, 0, -1, 0}},
        {"both steering buttons", [](ButtonDriven& w) { return Buttons{w.left, w.right}; }, {0, 0, 0, 0}},
        {"gas and handbrake", [](ButtonDriven& w) { return Buttons{w.gas, w.handbrake}; }, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        ButtonDriven w;
        w.press(c.buttons(w));
        const auto& in = w.controller->driverInput();
        // Near-exact comparison works because press() has run long enough for the ramps to reach
        // their end values.
        EXPECT_FLOAT_EQ(in.throttle, c.expected.throttle) << c.held;
        EXPECT_FLOAT_EQ(in.brake, c.expected.brake) << c.held;
        EXPECT_FLOAT_EQ(in.steer, c.expected.steer) << c.held;
        EXPECT_FLOAT_EQ(in.handbrake, c.expected.handbrake) << c.held;
    }
}

TEST(ControlButtonInput, TheButtonsDriveTheCarOnlyWhileItUsesThem) {
    ButtonDriven w;
    w.press({w.gas, w.right});
    w.run(1);
    EXPECT_GT(w.controller->forwardSpeed(), 3.0f);
    EXPECT_GT(w.heading(), 5.0f) << "turned right";

    ButtonDriven other;
    // Cleared before the first press, so no button value has reached this car and its throttle
    // must still be 0.
    other.controller->useOnScreenButtons = false;
    other.press({other.gas});
    other.run(1);
    EXPECT_EQ(other.controller->driverInput().throttle, 0.0f) << "a car driven otherwise is left alone";
    EXPECT_LT(other.controller->forwardSpeed(), 0.3f);
}

TEST(ControlButtonInput, DrivingKeysHoldTheButtonsOfTheCarInHand) {
    ButtonDriven w;
    // Ties the button to a named input action; pressing that action then counts as holding the
    // button under the Action source.
    w.gas->action = "Gas";
    w.engine.queueInput([](InputState& in) { in.pressButton("Gas"); });
    w.run(0.1f);
    EXPECT_TRUE(w.gas->isHeld(ControlButton::Source::Action));
    EXPECT_TRUE(w.gas->pressing);
    // The key is still down at this point. Only the loss of control makes the button let go.
    w.controller->canControl = false;
    w.run(0.1f);
    EXPECT_FALSE(w.gas->pressing) << "a car out of the driver's hands lets go";
    w.controller->canControl = true;
    w.engine.queueInput([](InputState& in) { in.releaseButton("Gas"); });
    w.run(0.1f);
    EXPECT_FALSE(w.gas->pressing);
}

// A 30 Hz screen and a 144 Hz one drive the same: one script of held keys (gas, then left, then
// right, then a tap of left) gives the same path at every frame rate. Each stretch lasts a whole
// number of frames at every rate tried.
TEST(ControlButtonInput, TheSameKeysDriveTheSamePathAtAnyFrameRate) {
    struct Step {
        float seconds;
        std::vector<const char*> keys;
    };
    // At 30, 60 and 144 frames a second the third of a second is 10, 20 and 48 frames, and the
    // half second 15, 30 and 72. A new duration has to divide evenly in the same way.
    const std::vector<Step> script = {
        {1.5f, {"Gas"}},
        {0.5f, {"Gas", "Left"}},
        {0.5f, {"Gas"}},
        {0.5f, {"Gas", "Right"}},
        {1.0f / 3, {"Gas", "Left"}},
        {1.0f, {"Gas"}},
    };
    struct Path {
        Vec3 end;
        float heading;
    };
    auto drive = [&](int fps) {
        ButtonDriven w;
        w.gas->action = "Gas";
        w.left->action = "Left";
        w.right->action = "Right";
        for (const Step& step : script) {
            // The keys are copied into the callback because it is queued now and applied later.
            // Each step presses or releases all three actions, so nothing stays held from the step
            // before.
            w.engine.queueInput([keys = step.keys](InputState& in) {
                for (const char* k : {"Gas", "Left", "Right"}) {
                    // Compares as strings; comparing the char pointers would test addresses, not
                    // text.
                    if (std::find_if(keys.begin(), keys.end(), [k](const char* h) { return std::string(h) == k; }) != keys.end())
                        in.pressButton(k);
                    else
                        in.releaseButton(k);
                }
            });
            // Adding 0.5 rounds to the nearest frame. A third of a second times the rate can land
            // just under a whole number, and the cast alone would then drop a frame.
            for (int i = 0, n = static_cast<int>(step.seconds * fps + 0.5f); i < n; ++i) w.engine.frame(1.0f / fps);
        }
        return Path{w.body().worldCenterOfMass(), w.heading()};
    };
    const Path at60 = drive(60);
    // These two checks make sure the reference run really travels and turns; paths that hardly
    // move would match at any rate.
    EXPECT_GT(at60.end.z, 20.0f) << "the script drives the car a good way";
    EXPECT_GT(std::abs(at60.end.x), 1.0f) << "and off to one side";
    for (int fps : {30, 144}) {
        const Path p = drive(fps);
        // The end points must lie within 5 cm of each other after more than 20 m of driving.
        EXPECT_LT(glm::length(p.end - at60.end), 0.05f) << fps << " frames a second: ends at " << p.end.x << ", " << p.end.z
                                                        << " instead of " << at60.end.x << ", " << at60.end.z;
        EXPECT_NEAR(p.heading, at60.heading, 0.5f) << fps << " frames a second";
    }
}

}  // namespace
