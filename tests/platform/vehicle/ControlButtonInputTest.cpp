// The car driven by its on-screen buttons: the one component between the buttons and the car.
#include <gtest/gtest.h>

#include "platform/vehicle/ControlButtonInput.h"
#include "platform/vehicle/VehicleTestRig.h"

using namespace dune;
using dune::test::DrivingWorld;

namespace {

using Buttons = std::vector<ControlButton*>;

struct ButtonDriven : DrivingWorld {
    ButtonDriven() {
        load({0, 1.2f, 0}, [this](Engine&) { car->addComponent<ControlButtonInput>(); });
    }
    void press(const Buttons& held) {
        for (ControlButton* b : {gas, brake, left, right, handbrake})
            b->setHeld(ControlButton::Source::Pointer, std::find(held.begin(), held.end(), b) != held.end());
        run(0.5f);  // the buttons ramp to their values
    }
};

TEST(ControlButtonInput, FeedsPedalsAndRightMinusLeftToTheCar) {
    struct Case {
        const char* held;
        std::function<Buttons(ButtonDriven&)> buttons;
        VehicleController::DriverInput expected;
    };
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
    other.controller->useOnScreenButtons = false;
    other.press({other.gas});
    other.run(1);
    EXPECT_EQ(other.controller->driverInput().throttle, 0.0f) << "a car driven otherwise is left alone";
    EXPECT_LT(other.controller->forwardSpeed(), 0.3f);
}

TEST(ControlButtonInput, DrivingKeysHoldTheButtonsOfTheCarInHand) {
    ButtonDriven w;
    w.gas->action = "Gas";
    w.engine.queueInput([](InputState& in) { in.pressButton("Gas"); });
    w.run(0.1f);
    EXPECT_TRUE(w.gas->isHeld(ControlButton::Source::Action));
    EXPECT_TRUE(w.gas->pressing);
    w.controller->canControl = false;
    w.run(0.1f);
    EXPECT_FALSE(w.gas->pressing) << "a car out of the driver's hands lets go";
    w.controller->canControl = true;
    w.engine.queueInput([](InputState& in) { in.releaseButton("Gas"); });
    w.run(0.1f);
    EXPECT_FALSE(w.gas->pressing);
}

}  // namespace
